// Prompt generation over HTTP: the answer, skills and target models, credits with their history records, and errors
// that leave nothing charged.
#include "support/testserver.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace wordloom;
using namespace wordloom::test;

namespace {

class ServerGenerate : public ::testing::Test
{
protected:
    // Every test gets a fresh server with this many starting credits and Ann signed up.
    explicit ServerGenerate(std::int64_t credits = 100)
        : server(configWith(credits))
    {
        account = server.signUp("ann@example.com");
    }

    // Static because it runs in the initializer list before any member exists.
    static ServerConfig configWith(std::int64_t credits)
    {
        ServerConfig config = testConfig();
        config.initialCredits = credits;
        return config;
    }

    HttpResult generate(const nlohmann::json &body)
    {
        return server.post("/api/v1/prompts/generate", body, account.bearer());
    }
    // Read through the API, so the checks see what a client sees.
    std::int64_t remaining() { return server.get("/api/v1/usage/credits", account.bearer()).body["remaining_credits"]; }
    std::size_t historySize() { return server.get("/api/v1/usage/history", account.bearer()).body["history"].size(); }

    TestServer server;
    Account account;
};

class ServerGenerateWithTwoCredits : public ServerGenerate
{
protected:
    ServerGenerateWithTwoCredits()
        : ServerGenerate(2)
    {}
};

} // namespace

TEST_F(ServerGenerate, AnswersTheImprovedPromptAndRecordsIt)
{
    const std::string draft = "write a short story about a lighthouse keeper";
    const auto result = generate({{"text", draft}, {"auto_detect", true}, {"stream", false}});
    ASSERT_EQ(result.status, 200) << result.raw;
    EXPECT_EQ(result.body["original_text"], draft);
    const std::string improved = result.body["improved_text"];
    EXPECT_NE(improved, draft);
    EXPECT_NE(improved.find("lighthouse keeper"), std::string::npos);
    EXPECT_EQ(result.body["skill_used"], "text-enhancer");
    EXPECT_EQ(result.body["skill_name"], "Text Enhancer");
    EXPECT_GT(result.body["tokens_used"].get<std::int64_t>(), 0);
    // One credit per generation: 100 becomes 99.
    EXPECT_EQ(result.body["credits_remaining"], 99);
    // Without a requested target model the answer carries null.
    EXPECT_TRUE(result.body["target_model"].is_null());

    const auto history = server.get("/api/v1/usage/history", account.bearer());
    ASSERT_EQ(history.body["history"].size(), 1u);
    const auto &record = history.body["history"][0];
    EXPECT_EQ(record["input_text"], draft);
    EXPECT_EQ(record["output_text"], improved);
    EXPECT_EQ(record["skill_slug"], "text-enhancer");
    EXPECT_EQ(record["user_id"], account.userId);
    EXPECT_FALSE(record["is_favorited"].get<bool>());
}

TEST_F(ServerGenerate, DetectsTheSkillOrUsesTheOneNamed)
{
    struct Case
    {
        nlohmann::json body;
        const char *skill;
    };
    // Auto-detection chooses from the wording; naming a target model keeps detection on, and a
    // named skill with auto_detect false is used as given.
    const Case cases[] = {
        {{{"text", "fix this python function that raises KeyError"}, {"auto_detect", true}}, "code-assistant"},
        {{{"text", "a watercolor painting of a fox"}, {"auto_detect", true}}, "image-prompt"},
        {{{"text", "a slow cinematic video clip of waves"}, {"auto_detect", true}}, "video-prompt"},
        {{{"text", "write an email to my manager asking for Friday off"}, {"auto_detect", true}}, "communication"},
        {{{"text", "a tweet announcing our launch with hashtags"}, {"auto_detect", true}}, "social-media"},
        {{{"text", "a fox in the snow"}, {"auto_detect", true}, {"target_model", "midjourney"}}, "image-prompt"},
        {{{"text", "a fox in the snow"}, {"skill_slug", "social-media"}, {"auto_detect", false}}, "social-media"},
    };
    for (const auto &c : cases) {
        const auto result = generate(c.body);
        ASSERT_EQ(result.status, 200) << c.body.dump() << result.raw;
        EXPECT_EQ(result.body["skill_used"], c.skill) << c.body.dump();
    }
}

TEST_F(ServerGenerate, UsesTheUsersOwnSkillAndPersonalInstructions)
{
    ASSERT_EQ(server
                  .post("/api/v1/skills",
                        {{"name", "Haiku Maker"},
                         {"slug", "haiku"},
                         {"description", "Turns ideas into haiku prompts"},
                         {"category", "text"},
                         {"content", "Always ask for the 5-7-5 syllable form."},
                         {"is_active", true}},
                        account.bearer())
                  .status,
              201);
    // The update is not checked here; the generated text below shows whether it took effect.
    server.patch("/api/v1/profile", {{"user_instructions", "Keep answers under 100 words"}}, account.bearer());
    const auto result =
        generate({{"text", "write a poem about autumn"}, {"skill_slug", "haiku"}, {"auto_detect", false}});
    ASSERT_EQ(result.status, 200) << result.raw;
    EXPECT_EQ(result.body["skill_name"], "Haiku Maker");
    const std::string improved = result.body["improved_text"];
    // Both the skill's content and the personal instructions reach the improved prompt.
    EXPECT_NE(improved.find("5-7-5 syllable form"), std::string::npos) << improved;
    EXPECT_NE(improved.find("Keep answers under 100 words"), std::string::npos) << improved;
}

TEST_F(ServerGenerate, LongLinesOfTheUsersSkillAreShortenedBetweenCharacters)
{
    // Template lines of a user's skill are shortened before they join the prompt; a cut inside a character of a
    // script whose characters take several bytes would leave text the answer cannot carry.
    const struct
    {
        const char *slug;
        std::string character;
    } cases[] = {{"cyrillic", "ж"}, {"han", "語"}, {"emoji", "🙂"}};
    for (const auto &c : cases) {
        // One ASCII byte, then the character repeated until at least 300 bytes: 1+2*150 bytes for
        // Cyrillic, 1+3*100 for Han, 1+4*75 for the emoji.
        std::string line = "x";
        while (line.size() < 300) {
            line += c.character;
        }
        ASSERT_EQ(server
                      .post("/api/v1/skills",
                            {{"name", c.slug},
                             {"slug", c.slug},
                             {"description", "One long line"},
                             {"category", "text"},
                             {"content", line},
                             {"is_active", true}},
                            account.bearer())
                      .status,
                  201)
            << c.slug;
        const auto result = generate({{"text", "write a poem about autumn"}, {"skill_slug", c.slug}});
        ASSERT_EQ(result.status, 200) << c.slug << ": " << result.raw;
        const std::string improved = result.body["improved_text"];
        // The expected prefix always ends on a character boundary, for example 1+40*3=121 bytes
        // for the Han line.
        EXPECT_NE(improved.find(line.substr(0, 1 + 40 * c.character.size())), std::string::npos) << improved;
    }
}

TEST_F(ServerGenerate, ShapesForTheTargetModel)
{
    const auto models = server.get("/api/v1/prompts/target-models", account.bearer());
    ASSERT_EQ(models.status, 200);
    std::set<std::string> ids;
    for (const auto &model : models.body["models"]) {
        EXPECT_TRUE(model["name"].is_string() && model["category"].is_string());
        ids.insert(model["id"]);
    }
    // At least these three ids; other models may be listed as well.
    EXPECT_TRUE(ids.count("general") && ids.count("midjourney") && ids.count("claude"));

    const auto image =
        generate({{"text", "a lighthouse at dusk"}, {"auto_detect", true}, {"target_model", "midjourney"}});
    ASSERT_EQ(image.status, 200);
    const std::string line = image.body["improved_text"];
    // The Midjourney form is a single line ending with the version flag.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("--v 6"), std::string::npos) << line;
    EXPECT_EQ(image.body["target_model"], "midjourney");
}

TEST_F(ServerGenerate, RejectsBadRequestsWithoutCharging)
{
    struct Case
    {
        nlohmann::json body;
        int status;
    };
    // Missing, empty, blank or wrongly typed text, a wrongly typed flag, an unknown target model,
    // an unknown or empty skill slug, and 20001 characters of text.
    const Case cases[] = {
        {{{"auto_detect", true}}, 400},
        {{{"text", ""}, {"auto_detect", true}}, 400},
        {{{"text", "   \n "}, {"auto_detect", true}}, 400},
        {{{"text", 17}, {"auto_detect", true}}, 400},
        {{{"text", "hello"}, {"auto_detect", "yes"}}, 400},
        {{{"text", "hello"}, {"target_model", "gpt-17"}}, 400},
        {{{"text", "hello"}, {"skill_slug", "no-such-skill"}, {"auto_detect", false}}, 404},
        {{{"text", "hello"}, {"skill_slug", ""}, {"auto_detect", false}}, 404},
        {{{"text", std::string(20001, 'a')}, {"auto_detect", true}}, 400},
    };
    for (const auto &c : cases) {
        const auto result = generate(c.body);
        EXPECT_EQ(result.status, c.status) << c.body.dump().substr(0, 80);
        EXPECT_FALSE(result.detail().empty());
    }
    // Not one rejection charged a credit or left a history record.
    EXPECT_EQ(remaining(), 100);
    EXPECT_EQ(historySize(), 0u);
}

TEST_F(ServerGenerateWithTwoCredits, RefusesWithPaymentRequiredOnceCreditsRunOut)
{
    // The two starting credits count down 1, 0 before the refusal.
    EXPECT_EQ(generate({{"text", "first draft"}, {"auto_detect", true}}).body["credits_remaining"], 1);
    EXPECT_EQ(generate({{"text", "second draft"}, {"auto_detect", true}}).body["credits_remaining"], 0);
    const auto refused = generate({{"text", "third draft"}, {"auto_detect", true}});
    EXPECT_EQ(refused.status, 402);
    EXPECT_FALSE(refused.detail().empty());
    EXPECT_EQ(remaining(), 0);
    // The refused request leaves no history record and uses no credit.
    EXPECT_EQ(historySize(), 2u);
    const auto credits = server.get("/api/v1/usage/credits", account.bearer()).body;
    EXPECT_EQ(credits["used_credits"], 2);
}

TEST_F(ServerGenerateWithTwoCredits, ConcurrentGenerationsNeverOverspend)
{
    std::vector<std::thread> threads;
    std::atomic<int> succeeded = 0;
    std::atomic<int> refused = 0;
    // Six simultaneous requests against two credits.
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&, i] {
            // Each thread opens its own connection so the requests run in parallel.
            httplib::Client client(server.origin());
            const nlohmann::json body = {{"text", "draft number " + std::to_string(i)}, {"auto_detect", true}};
            const auto result =
                client.Post("/api/v1/prompts/generate", account.bearer(), body.dump(), "application/json");
            // Other outcomes count in neither total, so 2 and 4 also require every request to end
            // in 200 or 402.
            if (result && result->status == 200) {
                ++succeeded;
            } else if (result && result->status == 402) {
                ++refused;
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    // Exactly two successes show that checking and charging credits act as one step under
    // concurrent requests.
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(refused, 4);
    EXPECT_EQ(remaining(), 0);
    EXPECT_EQ(historySize(), 2u);
}

// Malformed requests get clear 4xx answers and change nothing that is stored.
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace wordloom;
using namespace wordloom::test;

namespace {

class ServerBadInput : public ::testing::Test
{
protected:
    // Every test starts with Ann signed up with a full name, so profile and skills answer with
    // data.
    void SetUp() override { account = server.signUp("ann@example.com", "correct-horse", {{"full_name", "Ann"}}); }

    nlohmann::json snapshot()
    {
        // One JSON array of credits, history, skill count, profile and favourite count, so a
        // single equality shows whether any stored value changed.
        return {server.get("/api/v1/usage/credits", account.bearer()).body,
                server.get("/api/v1/usage/history", account.bearer()).body["history"],
                server.get("/api/v1/skills", account.bearer()).body["total"],
                server.get("/api/v1/profile", account.bearer()).body,
                server.get("/api/v1/favorites", account.bearer()).body["total"]};
    }

    TestServer server;
    Account account;
};

} // namespace

TEST_F(ServerBadInput, MalformedBodiesAreRejectedWithADetail)
{
    const nlohmann::json before = snapshot();
    // Each case holds method, path, raw body text and expected status: broken syntax, an array or
    // nothing where an object is expected, wrong field types, a lone surrogate escape, plain text,
    // a missing field.
    const JsonBodyCase cases[] = {
        {"POST", "/api/v1/prompts/generate", "{\"text\": \"unterminated", 400},
        {"POST", "/api/v1/prompts/generate", "[\"an\", \"array\"]", 400},
        {"POST", "/api/v1/prompts/generate", "", 400},
        {"POST", "/api/v1/prompts/generate", "{\"text\": \"hi\", \"stream\": \"no\"}", 400},
        {"POST", "/api/v1/prompts/generate", "{\"text\": \"\\ud800\"}", 400},
        {"POST", "/api/v1/skills", "{\"name\": null}", 400},
        {"PUT", "/api/v1/skills/system-text-enhancer", "nonsense", 400},
        {"PATCH", "/api/v1/profile", "{\"full_name\": [1]}", 400},
        {"POST", "/api/v1/favorites", "{}", 400},
        {"POST", "/api/v1/usage/history/delete-bulk", "{\"ids\": {}}", 400},
    };
    for (const auto &c : cases) {
        // The body text is sent as it stands, so malformed JSON reaches the server unchanged.
        const HttpResult result = server.sendJsonText(c.method, c.path, c.body, account.bearer());
        EXPECT_EQ(result.status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 40);
        EXPECT_FALSE(result.detail().empty()) << result.raw.substr(0, 200);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ServerBadInput, UnknownRoutesAndMethodsAnswerWithADetail)
{
    // Unknown paths, known paths with methods they do not take, and an unknown API version.
    const std::pair<std::string, std::string> requests[] = {
        {"GET", "/api/v1/nothing-here"}, {"GET", "/"}, {"POST", "/api/v1/profile"}, {"PATCH", "/api/v1/skills"},
        {"GET", "/api/v2/profile"},
    };
    for (const auto &[method, path] : requests) {
        httplib::Request request;
        request.method = method;
        request.path = path;
        request.headers = account.bearer();
        // A hand-built request lets any method be sent with the bearer headers.
        const auto result = server.client().send(request);
        ASSERT_TRUE(result);
        EXPECT_GE(result->status, 400) << method << " " << path;
        EXPECT_LT(result->status, 500) << method << " " << path;
        // Parsing without exceptions gives a discarded value on bad JSON, which fails the check
        // instead of ending the test.
        const auto body = nlohmann::json::parse(result->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body["detail"].is_string()) << method << " " << path << ": " << result->body;
    }
    // Routes under /auth/ answer in their own shape, with a numeric code field.
    const auto auth = server.get("/auth/v1/nothing-here");
    EXPECT_EQ(auth.status, 404);
    EXPECT_EQ(auth.body["code"], 404);
}

TEST_F(ServerBadInput, OversizedBodiesAreRejectedBeforeReadingThem)
{
    const auto before = snapshot();
    // Announced lengths far beyond what each route takes, with no body actually sent.
    const std::pair<std::string, std::size_t> cases[] = {
        {"/api/v1/audio/transcribe", 33 * 1024 * 1024},
        {"/api/v1/prompts/generate", 1100 * 1024},
        {"/auth/v1/signup", 1100 * 1024},
    };
    for (const auto &[path, length] : cases) {
        // Only the head is sent: the answer comes without waiting for the body it announces.
        const std::string answer = server.rawExchange(
            "POST " + path + " HTTP/1.1\r\nHost: " + server.origin().substr(7) + "\r\nAuthorization: Bearer " +
            account.accessToken + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(length) +
            "\r\n\r\n");
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 413 ")) << path << ": " << answer.substr(0, 200);
        // The JSON body starts after the blank line that ends the headers.
        const auto body = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
        const bool identityService = path.starts_with("/auth/");
        EXPECT_TRUE(identityService ? body["code"] == 413 : body["detail"].is_string()) << path << ": " << answer;
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ServerBadInput, IdentityServiceRejectsMalformedJson)
{
    // Broken syntax, then a number and a string that parse as JSON but are not objects; all count
    // as bad_json.
    for (const std::string body : {"{oops", "42", "\"text\""}) {
        const auto result = server.postRaw("/auth/v1/token?grant_type=password", body, "application/json");
        EXPECT_EQ(result.status, 400) << body;
        EXPECT_EQ(result.body["error_code"], "bad_json") << body;
    }
    // A number where the address belongs is also bad_json, not a validation error.
    const auto wrongType = server.post("/auth/v1/signup", {{"email", 5}, {"password", "correct-horse"}});
    EXPECT_EQ(wrongType.status, 400);
    EXPECT_EQ(wrongType.body["error_code"], "bad_json");
}

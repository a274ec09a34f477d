// What stands between an attacker and someone else's account: codes that cannot be guessed without limit, rate
// limits, sign-ups that cannot plant a password, answers that do not tell who has an account, and records that do
// not outlive their use.
#include "auth/expiredrecords.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace wordloom;
using namespace wordloom::test;

namespace {

// COUNT(*) always yields one row, so a single step suffices; the table name is pasted into the
// SQL, so only fixed names are passed in.
std::int64_t rowCount(TestServer &server, const std::string &table)
{
    auto lock = server.context().db.lock();
    auto statement = server.context().db.prepare("SELECT COUNT(*) FROM " + table);
    statement.step();
    return statement.integer(0);
}

// Flips only the last character, '0' to '1' and anything else to '0', so the result keeps the
// length and always differs: "123450" becomes "123451", "123459" becomes "123450".
std::string wrongCodeFor(const std::string &code)
{
    std::string wrong = code;
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    return wrong;
}

} // namespace

TEST(ServerAccountProtection, FiveWrongCodesVoidThePendingCode)
{
    TestServer server;
    server.signUp("ann@example.com");
    ASSERT_EQ(server.post("/auth/v1/otp", {{"email", "ann@example.com"}}).status, 200);
    const std::string code = server.lastMail("ann@example.com")["code"];
    // Exactly five wrong attempts, each answered 403, before the correct code is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_EQ(server
                      .post("/auth/v1/verify",
                            {{"email", "ann@example.com"}, {"token", wrongCodeFor(code)}, {"type", "email"}})
                      .status,
                  403);
    }
    const auto right =
        server.post("/auth/v1/verify", {{"email", "ann@example.com"}, {"token", code}, {"type", "email"}});
    // The correct code now fails the same way an expired one does, so five misses leave no way to
    // finish guessing.
    EXPECT_EQ(right.status, 403) << "the code must be void after five wrong ones";
    EXPECT_EQ(right.body["error_code"], "otp_expired");
}

TEST(ServerAccountProtection, RequestsAreLimitedPerAddressAndPerClient)
{
    ServerConfig config = testConfig();
    config.authRequestsPerAddressPerMinute = 3;
    config.authRequestsPerClientPerMinute = 6;
    TestServer server(config);
    // The limits count in windows of the clock's minutes: a run that crossed into the next one would start over.
    server.context().clock.freeze();
    const nlohmann::json wrongPassword = {{"email", "ann@example.com"}, {"password", "not-the-password"}};
    // The three allowed attempts for this address are answered 400 for the wrong password, not
    // refused by the limit.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(server.post("/auth/v1/token?grant_type=password", wrongPassword).status, 400);
    }
    // The fourth request for the same address within the minute is the first one over the limit of
    // three.
    const auto limited = server.post("/auth/v1/token?grant_type=password", wrongPassword);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body["error_code"], "over_request_rate_limit");
    EXPECT_EQ(limited.body["code"], 429);

    // Other addresses from the same client run into the client's limit.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const nlohmann::json other = {{"email", "user" + std::to_string(attempt) + "@example.com"},
                                      {"password", "not-the-password"}};
        EXPECT_EQ(server.post("/auth/v1/token?grant_type=password", other).status, 400);
    }
    // A further fresh address is refused although its own count is zero, which only the per-client
    // count can explain.
    EXPECT_EQ(
        server.post("/auth/v1/token?grant_type=password", {{"email", "bob@example.com"}, {"password", "x"}}).status,
        429);
    // Each route counts on its own, and the limits start over a minute later.
    EXPECT_EQ(server.post("/auth/v1/recover", {{"email", "bob@example.com"}}).status, 200);
    // Moving 61 seconds ahead puts the frozen clock in the next minute, where the address count is
    // empty again.
    server.advanceClock(std::chrono::seconds(61));
    EXPECT_EQ(server.post("/auth/v1/token?grant_type=password", wrongPassword).status, 400);
}

TEST(ServerAccountProtection, SigningUpAgainBeforeConfirmationReplacesThePassword)
{
    ServerConfig config = testConfig();
    config.confirmEmail = true;
    TestServer server(config);
    ASSERT_EQ(
        server
            .post("/auth/v1/signup",
                  {{"email", "kim@example.com"}, {"password", "planted-password"}, {"data", {{"full_name", "Eve"}}}})
            .status,
        200);
    // Puts the second sign-up in a later minute than the first.
    server.advanceClock(std::chrono::seconds(61));
    ASSERT_EQ(
        server
            .post("/auth/v1/signup",
                  {{"email", "kim@example.com"}, {"password", "owners-password"}, {"data", {{"full_name", "Kim"}}}})
            .status,
        200);
    // The mail read here comes from the second sign-up, whose code confirms the account.
    const std::string code = server.lastMail("kim@example.com")["code"];
    const auto confirmed =
        server.post("/auth/v1/verify", {{"email", "kim@example.com"}, {"token", code}, {"type", "signup"}});
    ASSERT_EQ(confirmed.status, 200) << confirmed.raw;
    // The metadata of the second sign-up replaced the first.
    EXPECT_EQ(confirmed.body["user"]["user_metadata"]["full_name"], "Kim");

    const auto planted = server.post("/auth/v1/token?grant_type=password",
                                     {{"email", "kim@example.com"}, {"password", "planted-password"}});
    // The password from the first sign-up no longer works once the account is confirmed.
    EXPECT_EQ(planted.status, 400);
    const Account owner = server.signIn("kim@example.com", "owners-password");
    EXPECT_EQ(server.get("/api/v1/profile", owner.bearer()).body["full_name"], "Kim");
}

TEST(ServerAccountProtection, AnswersDoNotTellWhetherAnAccountExists)
{
    ServerConfig config = testConfig();
    config.confirmEmail = true;
    TestServer server(config);
    // The answers name the seconds left before the next mail: a running clock could change them between the two
    // requests of a round.
    server.context().clock.freeze();
    ASSERT_EQ(server.post("/auth/v1/signup", {{"email", "ann@example.com"}, {"password", "correct-horse"}}).status,
              200);
    server.advanceClock(std::chrono::seconds(61));

    // The two bodies differ only in the address, so any difference in the answer comes from
    // whether the account exists.
    struct Case
    {
        std::string path;
        nlohmann::json known;
        nlohmann::json unknown;
    };
    const Case cases[] = {
        {"/auth/v1/recover", {{"email", "ann@example.com"}}, {{"email", "nobody@example.com"}}},
        {"/auth/v1/resend",
         {{"email", "ann@example.com"}, {"type", "signup"}},
         {{"email", "nobody@example.com"}, {"type", "signup"}}},
    };
    for (const auto &c : cases) {
        // The second round follows the first at the same frozen instant, so answers that report a
        // wait before the next mail must match as well.
        for (int round = 0; round < 2; ++round) {
            const auto known = server.post(c.path, c.known);
            const auto unknown = server.post(c.path, c.unknown);
            EXPECT_EQ(known.status, unknown.status) << c.path << " round " << round;
            EXPECT_EQ(known.body, unknown.body) << c.path << " round " << round;
        }
        // Lets a minute pass so the next route starts without waits left over from this one.
        server.advanceClock(std::chrono::seconds(61));
    }
    // A wrong password and an unknown address must look the same from outside.
    const auto wrong =
        server.post("/auth/v1/token?grant_type=password", {{"email", "ann@example.com"}, {"password", "wrong-horse"}});
    const auto unknown = server.post("/auth/v1/token?grant_type=password",
                                     {{"email", "nobody@example.com"}, {"password", "wrong-horse"}});
    EXPECT_EQ(wrong.status, unknown.status);
    EXPECT_EQ(wrong.body, unknown.body);
}

TEST(ServerAccountProtection, ExpiredRecordsArePurged)
{
    TestServer server;
    server.signUp("ann@example.com");
    // Seven codes sent, 61 seconds apart so that each send is answered 200.
    for (int message = 0; message < 7; ++message) {
        ASSERT_EQ(server.post("/auth/v1/otp", {{"email", "ann@example.com"}}).status, 200);
        server.advanceClock(std::chrono::seconds(61));
    }
    // Starting a Google sign-in stores a flow state; the code challenge is a 43-character
    // placeholder.
    ASSERT_EQ(server
                  .get("/auth/v1/authorize?provider=google&redirect_to=wordloom%3A%2F%2Fx&code_challenge=" +
                       std::string(43, 'c') + "&code_challenge_method=s256")
                  .status,
              302);
    purgeExpiredRecords(server.context());
    // Of seven mails only five survive the first purge, so recent ones are kept while the count is
    // capped.
    EXPECT_EQ(server.mailbox("ann@example.com").size(), 5u) << "the last few messages per address are kept";
    EXPECT_EQ(rowCount(server, "one_time_tokens"), 1);
    EXPECT_EQ(rowCount(server, "flow_states"), 1);

    // After 25 hours every record has expired, including the send log.
    server.advanceClock(std::chrono::hours(25));
    purgeExpiredRecords(server.context());
    EXPECT_EQ(server.mailbox("ann@example.com").size(), 0u);
    EXPECT_EQ(rowCount(server, "one_time_tokens"), 0);
    EXPECT_EQ(rowCount(server, "flow_states"), 0);
    EXPECT_EQ(rowCount(server, "send_log"), 0);
}

// Provider sign-in through the local stand-in page and the PKCE code exchange, for OAuth and e-mail flows.
#include "core/crypto.h"
#include "core/textutil.h"
#include "support/testserver.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace wordloom;
using namespace wordloom::test;

namespace {

// The verifier every test exchanges codes with. It is 55 characters long, inside the range the
// length test probes, where 42 and 129 characters are refused.
const std::string kVerifier = "a-verifier-of-enough-length-0123456789-abcdefghijklmnop";

// Builds the S256 challenge for a verifier: the SHA-256 digest of the verifier text,
// base64url-encoded. The server must derive the same value from the verifier at exchange time, or
// the exchange is refused.
std::string challengeFor(const std::string &verifier)
{
    return crypto::base64Url(crypto::sha256(verifier));
}

// Returns the value after the first "key=" in the URL, ending at the next '&' or '#'. It returns
// an empty string when the key is absent. The search is plain substring matching, so it does not
// check that the key starts a parameter.
std::string queryValue(const std::string &url, const std::string &key)
{
    const auto at = url.find(key + "=");
    if (at == std::string::npos) {
        return {};
    }
    const auto start = at + key.size() + 1;
    // When neither '&' nor '#' follows, find_first_of yields npos. The length npos - start then
    // exceeds what is left, so substr takes everything to the end of the URL.
    return url.substr(start, url.find_first_of("&#", start) - start);
}

// Each test gets a fresh TestServer, so flows, codes and the clock never carry over between tests.
class ServerProviderSignIn : public ::testing::Test
{
protected:
    // Starts /authorize and returns the stand-in page's state.
    std::string authorize(const std::string &provider = "google")
    {
        const auto result =
            server.get("/auth/v1/authorize?provider=" + provider +
                       "&redirect_to=wordloom%3A%2F%2Fauth%2Fcallback&code_challenge=" + challengeFor(kVerifier) +
                       "&code_challenge_method=s256");
        EXPECT_EQ(result.status, 302) << result.raw;
        const std::string location = result.header("Location");
        EXPECT_EQ(location.rfind(server.origin() + "/auth/v1/provider-stand-in?state=", 0), 0u) << location;
        return queryValue(location, "state");
    }

    HttpResult answer(const std::string &state, const std::string &action, const std::string &email)
    {
        return server.postRaw("/auth/v1/provider-stand-in", "state=" + state + "&action=" + action + "&email=" + email,
                              "application/x-www-form-urlencoded");
    }

    HttpResult exchange(const std::string &code, const std::string &verifier)
    {
        return server.post("/auth/v1/token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", verifier}});
    }

    TestServer server;
};

} // namespace

// Runs the full round trip: authorize, show the page, continue, exchange. It then shows that a
// second exchange of the same code finds no flow (404 flow_state_not_found), so each code is
// single-use.
TEST_F(ServerProviderSignIn, ContinueRedirectsWithACodeThatExchangesOnce)
{
    const std::string state = authorize();
    const auto page = server.get("/auth/v1/provider-stand-in?state=" + state);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.raw.find("Continue"), std::string::npos);
    EXPECT_NE(page.raw.find("Google"), std::string::npos);

    const auto redirect = answer(state, "continue", "gina%40example.com");
    ASSERT_EQ(redirect.status, 302);
    const std::string location = redirect.header("Location");
    ASSERT_EQ(location.rfind("wordloom://auth/callback?code=", 0), 0u) << location;
    const std::string code = queryValue(location, "code");

    const auto session = exchange(code, kVerifier);
    ASSERT_EQ(session.status, 200) << session.raw;
    EXPECT_EQ(session.body["user"]["email"], "gina@example.com");
    EXPECT_EQ(session.body["user"]["app_metadata"]["provider"], "google");
    // The access token's amr claim records "oauth" as its first method, which tells provider
    // sign-ins apart from other sign-in methods.
    EXPECT_EQ(jwtClaims(session.body["access_token"])["amr"][0]["method"], "oauth");

    const auto again = exchange(code, kVerifier);
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(again.body["error_code"], "flow_state_not_found");
}

// A failed exchange also ends the flow. After the 400 bad_code_verifier, the right verifier gets
// 404, so a code cannot be retried with guessed verifiers.
TEST_F(ServerProviderSignIn, WrongVerifierIsRejectedAndEndsTheFlow)
{
    const std::string state = authorize("apple");
    const std::string code = queryValue(answer(state, "continue", "hal%40example.com").header("Location"), "code");
    const auto wrong = exchange(code, kVerifier + "x");
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.body["error_code"], "bad_code_verifier");
    EXPECT_EQ(exchange(code, kVerifier).status, 404);
}

TEST_F(ServerProviderSignIn, CancelRedirectsWithAnErrorInQueryAndFragment)
{
    const std::string state = authorize();
    const auto redirect = answer(state, "cancel", "");
    ASSERT_EQ(redirect.status, 302);
    const std::string location = redirect.header("Location");
    EXPECT_EQ(location.rfind("wordloom://auth/callback?error=access_denied", 0), 0u) << location;
    EXPECT_NE(location.find("#error=access_denied"), std::string::npos);
}

TEST_F(ServerProviderSignIn, ExpiredFlowCannotBeFinished)
{
    const std::string state = authorize();
    const std::string code = queryValue(answer(state, "continue", "ivy%40example.com").header("Location"), "code");
    server.advanceClock(std::chrono::seconds(301));
    const auto result = exchange(code, kVerifier);
    EXPECT_EQ(result.status, 422);
    EXPECT_EQ(result.body["error_code"], "flow_state_expired");
    EXPECT_EQ(server.get("/auth/v1/provider-stand-in?state=" + state).status, 404);
}

// The server refuses bad starts with 400: an unknown provider, a challenge too short to be a
// digest ("short"), and a method other than s256 ("md5"). An empty auth code at exchange time
// fails validation.
TEST_F(ServerProviderSignIn, RejectsBadStarts)
{
    EXPECT_EQ(server.get("/auth/v1/authorize?provider=myspace&redirect_to=wordloom%3A%2F%2Fx").status, 400);
    EXPECT_EQ(server.get("/auth/v1/authorize?provider=google&code_challenge=short&code_challenge_method=s256").status,
              400);
    EXPECT_EQ(server
                  .get("/auth/v1/authorize?provider=google&code_challenge=" + challengeFor(kVerifier) +
                       "&code_challenge_method=md5")
                  .status,
              400);
    EXPECT_EQ(exchange("", kVerifier).body["error_code"], "validation_failed");
}

// Each pair is a requested redirect_to and the prefix the client must land on. Targets that only
// look local are rejected, such as user-info tricks, hosts that start with a loopback address, a
// backslash before '@', https to loopback and a single-slash custom scheme. These fall back to the
// server origin plus "/". The app scheme, http on a loopback address or [::1] with a port, and the
// server's own origin are kept as given.
TEST_F(ServerProviderSignIn, ForeignRedirectTargetsFallBackToTheServer)
{
    const std::string fallback = server.origin() + "/";
    const std::pair<std::string, std::string> cases[] = {
        {"https://evil.example/", fallback},
        {"http://127.0.0.1:1@evil.example/", fallback},
        {"http://127.0.0.1@evil.example/", fallback},
        {"http://127.0.0.1.evil.example/", fallback},
        {"http://localhost.evil.example:8000/", fallback},
        {"http://127.0.0.1\\@evil.example/", fallback},
        {"https://127.0.0.1/", fallback},
        {"wordloom:/auth/callback", fallback},
        {"wordloom://auth/callback", "wordloom://auth/callback"},
        {"http://127.0.0.1:43123/callback", "http://127.0.0.1:43123/callback"},
        {"http://[::1]:5000/cb", "http://[::1]:5000/cb"},
        {server.origin() + "/done", server.origin() + "/done"},
    };
    for (const auto &[target, expected] : cases) {
        const auto result = server.get("/auth/v1/authorize?provider=google&redirect_to=" + text::urlEncode(target) +
                                       "&code_challenge=" + challengeFor(kVerifier) + "&code_challenge_method=s256");
        const std::string state = queryValue(result.header("Location"), "state");
        const std::string location = answer(state, "continue", "jo%40example.com").header("Location");
        EXPECT_EQ(location.rfind(expected + (expected.find('?') == std::string::npos ? "?code=" : "&code="), 0), 0u)
            << target << " -> " << location;
    }
}

// Eight threads post the same code at once over their own connections, and exactly one may receive
// a session. This checks that the code is consumed atomically and not only by sequential lookups.
TEST_F(ServerProviderSignIn, ACodeIsExchangedOnceEvenInParallel)
{
    const std::string state = authorize();
    const std::string code = queryValue(answer(state, "continue", "pat%40example.com").header("Location"), "code");
    ASSERT_FALSE(code.empty());
    const int port = std::stoi(server.origin().substr(server.origin().rfind(':') + 1));
    std::atomic<int> sessions = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            const auto result = client.Post("/auth/v1/token?grant_type=pkce",
                                            nlohmann::json{{"auth_code", code}, {"code_verifier", kVerifier}}.dump(),
                                            "application/json");
            if (result && result->status == 200) {
                ++sessions;
            }
        });
    }
    for (auto &client : clients) {
        client.join();
    }
    EXPECT_EQ(sessions, 1);
}

// Verifiers of 42 and 129 characters fail validation before the code is looked at. The same code
// still exchanges with the right verifier afterwards, unlike the wrong-verifier case, which ends
// the flow.
TEST_F(ServerProviderSignIn, VerifiersOutsideTheAllowedLengthAreRefusedWithoutUsingTheCode)
{
    const std::string state = authorize();
    const std::string code = queryValue(answer(state, "continue", "lee%40example.com").header("Location"), "code");
    for (const std::string &verifier : {std::string(42, 'a'), std::string(129, 'a')}) {
        const auto result = exchange(code, verifier);
        EXPECT_EQ(result.status, 400) << verifier.size();
        EXPECT_EQ(result.body["error_code"], "validation_failed") << verifier.size();
    }
    EXPECT_EQ(exchange(code, kVerifier).status, 200);
}

// The e-mail variant: sign-up with confirmation turned on carries the challenge. The mailed link
// holds a "pkce_" token, and following it redirects with 303 to redirect_to plus a code. That code
// exchanges with the verifier for a confirmed user.
TEST(ServerEmailPkce, ConfirmationLinkRedirectsWithACodeForTheExchange)
{
    ServerConfig config = testConfig();
    config.confirmEmail = true;
    TestServer server(config);
    const auto signUp = server.post("/auth/v1/signup?redirect_to=wordloom%3A%2F%2Fauth%2Fconfirm",
                                    {{"email", "kim@example.com"},
                                     {"password", "correct-horse"},
                                     {"code_challenge", challengeFor(kVerifier)},
                                     {"code_challenge_method", "s256"}});
    ASSERT_EQ(signUp.status, 200) << signUp.raw;
    const std::string link = server.lastMail("kim@example.com")["link"];
    EXPECT_NE(link.find("token=pkce_"), std::string::npos);
    // The mailed link is absolute. Cutting off the origin leaves the path and query that
    // server.get expects.
    const auto redirect = server.get(link.substr(server.origin().size()));
    ASSERT_EQ(redirect.status, 303);
    const std::string location = redirect.header("Location");
    ASSERT_EQ(location.rfind("wordloom://auth/confirm?code=", 0), 0u) << location;
    const auto session = server.post("/auth/v1/token?grant_type=pkce",
                                     {{"auth_code", queryValue(location, "code")}, {"code_verifier", kVerifier}});
    ASSERT_EQ(session.status, 200) << session.raw;
    EXPECT_TRUE(session.body["user"].contains("email_confirmed_at"));
}

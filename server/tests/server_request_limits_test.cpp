// Single requests that used to crash the server or hold it busy: deep JSON, unbounded bodies, compressed bodies,
// bytes that are not UTF-8, odd token headers and many password hashes at once.
#include "core/crypto.h"
#include "core/passwordhasher.h"
#include "support/testserver.h"

#include <gtest/gtest.h>
#include <thread>

using namespace wordloom;
using namespace wordloom::test;

namespace {

// SetUp signs up ann, so every test has a valid bearer token and a known password for her.
class ServerRequestLimits : public ::testing::Test
{
protected:
    void SetUp() override { account = server.signUp("ann@example.com"); }

    // The head of a POST to `path` on this server, up to the blank line, with the given extra header lines.
    std::string head(const std::string &path, const std::string &extraHeaders) const
    {
        return "POST " + path + " HTTP/1.1\r\nHost: " + server.origin().substr(7) + "\r\nAuthorization: Bearer " +
               account.accessToken + "\r\nContent-Type: application/json\r\n" + extraHeaders + "\r\n";
    }

    // Frames data as one chunk: its length in hex, CRLF, the data, CRLF. For example, 1 MiB gives
    // the size line "100000". The terminating "0\r\n\r\n" is left to the caller, so a body can be
    // left unfinished on purpose.
    static std::string chunked(const std::string &data)
    {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", data.size());
        return size + data + "\r\n";
    }

    TestServer server;
    Account account;
};

// For example, nested(2) gives "[[]]". Each level adds one '[' and one ']'.
std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

const nlohmann::json kDraft = {{"text", "write a haiku about autumn"}};

} // namespace

// 400,000 levels of nesting must be refused with 400 by both the API and the auth body parsers.
// Sixty levels in user data are still accepted, and brackets inside a string do not count as
// nesting. The final /health check shows the server survived.
TEST_F(ServerRequestLimits, DeeplyNestedJsonIsRefusedByBothBodyParsers)
{
    const std::string deep = nested(400'000);
    const JsonBodyCase cases[] = {
        {"POST", "/api/v1/prompts/generate", R"({"text": "hi", "extra": )" + deep + "}", 400},
        {"POST", "/api/v1/skills", R"({"name": )" + deep + "}", 400},
        {"POST", "/auth/v1/signup",
         R"({"email": "bob@example.com", "password": "correct-horse", "data": {"a": )" + deep + "}}", 400},
        {"PUT", "/auth/v1/user", R"({"data": {"a": )" + deep + "}}", 400},
        {"PUT", "/auth/v1/user", R"({"data": {"a": )" + nested(60) + "}}", 200},
        {"POST", "/api/v1/prompts/generate", R"({"text": "[[[[{{{{ brackets in text are not nesting"})", 200},
    };
    for (const auto &c : cases) {
        const HttpResult result = server.sendJsonText(c.method, c.path, c.body, account.bearer());
        EXPECT_EQ(result.status, c.status) << c.method << " " << c.path << ": " << result.raw.substr(0, 200);
    }
    EXPECT_EQ(server.get("/health").status, 200);
}

// With chunked bodies and with bodies of unannounced length, the cap is reached after about 2 MiB
// and the server answers 413 at once. A route that does not exist is capped the same way, before
// routing.
TEST_F(ServerRequestLimits, BodiesAreCappedWithoutAnnouncedLength)
{
    const std::string megabyte(1024 * 1024, 'a');
    // The final chunk is never sent and the connection stays open: the answer must come without reading on.
    const std::string endlessChunks = server.rawExchange(
        head("/api/v1/prompts/generate", "Transfer-Encoding: chunked\r\n") + chunked(megabyte) + chunked(megabyte));
    EXPECT_TRUE(endlessChunks.starts_with("HTTP/1.1 413 ")) << endlessChunks.substr(0, 200);
    const std::string unannounced = server.rawExchange(head("/auth/v1/signup", "") + megabyte + megabyte);
    EXPECT_TRUE(unannounced.starts_with("HTTP/1.1 413 ")) << unannounced.substr(0, 200);
    // The 413 body carries "code":413, so auth clients can parse it like their other errors.
    EXPECT_NE(unannounced.find("\"code\":413"), std::string::npos) << "identity-service error shape";
    const std::string unknownRoute = server.rawExchange(head("/api/v1/nothing-here", "Transfer-Encoding: chunked\r\n") +
                                                        chunked(megabyte) + chunked(megabyte));
    EXPECT_TRUE(unknownRoute.starts_with("HTTP/1.1 413 ")) << unknownRoute.substr(0, 200);

    // A small chunked body is an ordinary request.
    const std::string small =
        server.rawExchange(head("/api/v1/prompts/generate", "Transfer-Encoding: chunked\r\nConnection: close\r\n") +
                           chunked(kDraft.dump()) + "0\r\n\r\n");
    EXPECT_TRUE(small.starts_with("HTTP/1.1 200 ")) << small.substr(0, 300);
}

// Any Content-Encoding other than identity is refused with 415 and a detail, including a list that
// only adds gzip after identity. Identity alone is accepted.
TEST_F(ServerRequestLimits, CompressedBodiesAreRefused)
{
    for (const std::string encoding : {"gzip", "deflate", "br", "identity, gzip"}) {
        const auto result =
            server.postRaw("/api/v1/prompts/generate", kDraft.dump(), "application/json",
                           {{"Authorization", "Bearer " + account.accessToken}, {"Content-Encoding", encoding}});
        EXPECT_EQ(result.status, 415) << encoding;
        EXPECT_FALSE(result.detail().empty()) << encoding;
    }
    const auto identity =
        server.postRaw("/api/v1/prompts/generate", kDraft.dump(), "application/json",
                       {{"Authorization", "Bearer " + account.accessToken}, {"Content-Encoding", "identity"}});
    EXPECT_EQ(identity.status, 200) << identity.raw;
}

// The percent-escapes decode to bytes that are not valid UTF-8. Each one must be refused with 400,
// wherever it appears: a query value, a path segment, a redirect target or the OTP redirect.
TEST_F(ServerRequestLimits, TextThatIsNotUtf8IsRefusedAtTheEdge)
{
    const std::pair<std::string, std::string> queries[] = {
        {"/dev/mailbox?email=%FF%40example.com", "mailbox address"},
        {"/api/v1/usage/history?search=%C3%28", "history search"},
        {"/api/v1/skills/%FF", "path segment"},
        {"/auth/v1/authorize?provider=google&redirect_to=wordloom%3A%2F%2Fauth-callback%2F%FF", "redirect target"},
    };
    for (const auto &[path, what] : queries) {
        EXPECT_EQ(server.get(path, account.bearer()).status, 400) << what;
    }
    const auto otp =
        server.post("/auth/v1/otp?redirect_to=http%3A%2F%2F127.0.0.1%2F%FF", {{"email", "ann@example.com"}});
    EXPECT_EQ(otp.status, 400);

    // The stand-in provider page's form.
    const auto authorize = server.get("/auth/v1/authorize?provider=google&redirect_to=wordloom%3A%2F%2Fauth-callback");
    ASSERT_EQ(authorize.status, 302);
    const std::string location = authorize.header("Location");
    // The state is taken as everything after "state=", which relies on it being the last parameter
    // of the Location.
    const std::string state = location.substr(location.find("state=") + 6);
    const auto consent =
        server.postRaw("/auth/v1/provider-stand-in", "state=" + state + "&action=continue&email=%FF%FE%40example.com",
                       "application/x-www-form-urlencoded");
    EXPECT_EQ(consent.status, 400);
    // Nothing broken was stored: the mailbox and sign-ins still answer.
    EXPECT_EQ(server.get("/dev/mailbox?email=ann%40example.com").status, 200);
    EXPECT_EQ(server.signIn("ann@example.com", "correct-horse").accessToken.empty(), false);
}

// The payload holds ann's real claims, but the header's alg is an array, a number, null or an
// object instead of a string. Each must be refused: 401 on the API, and 403 bad_jwt on
// /auth/v1/user.
TEST_F(ServerRequestLimits, TokenHeaderWithAnOddAlgorithmIsUnauthorized)
{
    const std::string payload = crypto::base64Url(jwtClaims(account.accessToken).dump());
    for (const std::string header :
         {R"({"alg":["HS256"],"typ":"JWT"})", R"({"alg":256})", R"({"alg":null})", R"({"alg":{"HS256":1}})"}) {
        const std::string token = crypto::base64Url(header) + "." + payload + ".c2lnbmF0dXJl";
        const httplib::Headers bearer = {{"Authorization", "Bearer " + token}};
        EXPECT_EQ(server.get("/api/v1/profile", bearer).status, 401) << header;
        const auto user = server.get("/auth/v1/user", bearer);
        EXPECT_EQ(user.status, 403) << header;
        EXPECT_EQ(user.body["error_code"], "bad_jwt") << header;
    }
}

// Six concurrent sign-ins must all succeed, while the hasher's peak concurrency stays between 1
// and PasswordHasher::kMaxConcurrent. The 60-second read timeout keeps queued requests from timing
// out on the client side.
TEST_F(ServerRequestLimits, PasswordHashesRunAFewAtATime)
{
    std::vector<std::thread> clients;
    std::atomic<int> signedIn = 0;
    for (int i = 0; i < 6; ++i) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", std::stoi(server.origin().substr(server.origin().rfind(':') + 1)));
            client.set_read_timeout(60, 0);
            const auto result =
                client.Post("/auth/v1/token?grant_type=password",
                            R"({"email":"ann@example.com","password":"correct-horse"})", "application/json");
            if (result && result->status == 200) {
                ++signedIn;
            }
        });
    }
    for (auto &client : clients) {
        client.join();
    }
    EXPECT_EQ(signedIn, 6);
    EXPECT_GE(server.context().hasher.peakConcurrency(), 1);
    EXPECT_LE(server.context().hasher.peakConcurrency(), PasswordHasher::kMaxConcurrent);
}

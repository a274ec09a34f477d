// What the server serves to whom: development shortcuts only with the development flag, and only requests that name
// the server's own origin in their Host header.
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace wordloom;
using namespace wordloom::test;

namespace {

std::string portOf(const std::string &origin)
{
    return origin.substr(origin.rfind(':') + 1);
}

int statusForHost(TestServer &server, const std::string &host)
{
    // The Host header is set by hand so the server judges the given name, not the client's
    // default.
    const auto result = server.client().Get("/health", {{"Host", host}});
    // 0 stands for no answer, which matches none of the expected statuses.
    return result ? result->status : 0;
}

} // namespace

TEST(ServerExposure, DevelopmentShortcutsAreOffByDefault)
{
    ServerConfig config = testConfig();
    config.dev = false;
    TestServer server(config);
    server.signUp("ann@example.com");

    // The mailbox route does not exist without the development flag.
    EXPECT_EQ(server.get("/dev/mailbox?email=ann@example.com").status, 404);
    const auto authorize = server.get("/auth/v1/authorize?provider=google&redirect_to=wordloom://auth-callback");
    EXPECT_EQ(authorize.status, 400);
    EXPECT_EQ(authorize.body["error_code"], "provider_disabled");
    EXPECT_NE(authorize.raw.find("not configured"), std::string::npos) << authorize.raw;
    // The sign-in page route is also absent for GET and POST.
    EXPECT_EQ(server.get("/auth/v1/provider-stand-in?state=x").status, 404);
    EXPECT_EQ(server
                  .postRaw("/auth/v1/provider-stand-in", "state=x&action=continue&email=eve%40example.com",
                           "application/x-www-form-urlencoded")
                  .status,
              404);
    // Settings advertise only sign-in by email.
    const auto settings = server.get("/auth/v1/settings").body["external"];
    EXPECT_EQ(settings["google"], false);
    EXPECT_EQ(settings["apple"], false);
    EXPECT_EQ(settings["email"], true);
}

TEST(ServerExposure, DevelopmentFlagServesTheShortcuts)
{
    // The default test configuration runs with the development flag.
    TestServer server;
    server.signUp("ann@example.com");
    EXPECT_EQ(server.get("/dev/mailbox?email=ann@example.com").status, 200);
    EXPECT_EQ(server.get("/auth/v1/authorize?provider=google&redirect_to=wordloom://auth-callback").status, 302);
    EXPECT_EQ(server.get("/auth/v1/settings").body["external"]["google"], true);
}

TEST(ServerExposure, LoopbackServerAnswersOnlyItsOwnHostNames)
{
    TestServer server;
    const std::string port = portOf(server.origin());
    // Names match case-insensitively and IPv6 needs brackets; a missing or wrong port, a foreign
    // name or the origin used as a prefix gets 421, an empty Host gets 400.
    const std::pair<std::string, int> cases[] = {
        {"127.0.0.1:" + port, 200},
        {"localhost:" + port, 200},
        {"LocalHost:" + port, 200},
        {"[::1]:" + port, 200},
        {"attacker.example:" + port, 421},
        {"attacker.example", 421},
        {"127.0.0.1", 421},
        {"127.0.0.1:1", 421},
        {"127.0.0.1:" + port + ".attacker.example", 421},
        {"", 400},
    };
    for (const auto &[host, status] : cases) {
        EXPECT_EQ(statusForHost(server, host), status) << "Host: " << host;
    }
    // A request with no Host header at all is refused with 400 before routing.
    const std::string noHost = server.rawExchange("GET /health HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(noHost.starts_with("HTTP/1.1 400 ")) << noHost;
}

TEST(ServerExposure, PublicServerAdvertisesAndAnswersItsPublicOrigin)
{
    ServerConfig config = testConfig();
    config.dev = false;
    config.publicMode = true;
    config.publicUrl = "https://prompts.example.org";
    TestServer server(config);
    // In public mode the advertised origin is the configured URL instead of the loopback address.
    EXPECT_EQ(server.origin(), "https://prompts.example.org");
    EXPECT_EQ(statusForHost(server, "prompts.example.org"), 200);
    // An explicit 443 is accepted for an https origin; any other port is not.
    EXPECT_EQ(statusForHost(server, "prompts.example.org:443"), 200);
    EXPECT_EQ(statusForHost(server, "prompts.example.org:8443"), 421);
    EXPECT_EQ(statusForHost(server, "attacker.example"), 421);

    // The client connects locally but names the public host, as a proxied request would.
    const auto signUp =
        server.client().Post("/auth/v1/signup", {{"Host", "prompts.example.org"}},
                             R"({"email":"ann@example.com","password":"correct-horse"})", "application/json");
    ASSERT_TRUE(signUp);
    ASSERT_EQ(signUp->status, 200) << signUp->body;
    const auto claims = jwtClaims(nlohmann::json::parse(signUp->body)["access_token"]);
    // The token issuer is the public origin followed by /auth/v1.
    EXPECT_EQ(claims["iss"], "https://prompts.example.org/auth/v1");
}

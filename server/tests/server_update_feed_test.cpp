// GET /updates/feed.json: what a server announces by default and when told, and the flags that configure it.
#include "app/updatefeed.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

using namespace wordloom;
using namespace wordloom::test;

namespace {

ServerConfig configFromFlags(std::vector<std::string> flags)
{
    // Fixed flags are appended to the caller's list: port 0, an in-memory database, quiet output
    // and dev mode; the list is taken by value, so the caller's copy is untouched.
    flags.insert(flags.end(), {"--port", "0", "--db", ":memory:", "--quiet", "--dev"});
    ServerConfig config = parseArguments(flags).config;
    config.confirmEmail = false;
    return config;
}

} // namespace

TEST(ServerUpdateFeed, WithoutFlagsAnnouncesTheVersionThisServerWasBuiltWith)
{
    TestServer server(configFromFlags({}));
    const auto feed = server.get("/updates/feed.json");
    ASSERT_EQ(feed.status, 200) << feed.raw;
    EXPECT_EQ(feed.header("Content-Type"), "application/json");
    // With no feed flags the version announced is the build version macro, the URL uses http or
    // https, and the notes are empty.
    EXPECT_EQ(feed.body["version"], WORDLOOM_EXPECTED_BUILD_VERSION);
    const std::string url = feed.body["url"];
    EXPECT_TRUE(url.starts_with("https://") || url.starts_with("http://")) << url;
    EXPECT_EQ(feed.body["notes"], "");
}

TEST(ServerUpdateFeed, AnnouncesTheConfiguredReleaseToAnyone)
{
    TestServer server(configFromFlags({"--update-version", "2.10.0", "--update-url=https://downloads.example.org/2.10",
                                       "--update-notes", "Schnellere Vorschläge.\nФиксы."}));
    // No Authorization header: a signed-out program checks for updates too.
    const auto feed = server.get("/updates/feed.json");
    ASSERT_EQ(feed.status, 200) << feed.raw;
    // The whole body is compared, so the feed has exactly these three keys and keeps multi-line
    // non-ASCII notes byte for byte.
    EXPECT_EQ(feed.body, (nlohmann::json{{"version", "2.10.0"},
                                         {"url", "https://downloads.example.org/2.10"},
                                         {"notes", "Schnellere Vorschläge.\nФиксы."}}));
    // The feed answers GET only; a POST to the same path gets 404.
    EXPECT_EQ(server.postRaw("/updates/feed.json", "{}", "application/json").status, 404);
}

TEST(ServerUpdateFeed, VersionWithoutUrlPointsAtTheBuiltInDownloadPage)
{
    TestServer server(configFromFlags({"--update-version", "9.0"}));
    const auto feed = server.get("/updates/feed.json").body;
    EXPECT_EQ(feed["version"], "9.0");
    // A version given without a URL falls back to the built-in feed's download URL.
    EXPECT_EQ(feed["url"], builtInUpdateFeed().url);
    EXPECT_EQ(feed["notes"], "");
}

TEST(ServerUpdateFeed, BadFeedFlagsAreStartupErrorsNamingTheFlag)
{
    const struct
    {
        std::vector<std::string> flags;
        const char *named;
    } cases[] = {
        {{"--update-version", "v1.2"}, "--update-version"},
        {{"--update-version", "1.2-beta"}, "--update-version"},
        {{"--update-version", ""}, "--update-version"},
        {{"--update-version", "1..2"}, "--update-version"},
        {{"--update-version", "1.2."}, "--update-version"},
        {{"--update-version", "1.2.3.4.5"}, "--update-version"},
        {{"--update-version", "12345678901"}, "--update-version"},
        {{"--update-version", "1.2", "--update-url", "ftp://downloads.example.org/"}, "--update-url"},
        {{"--update-version", "1.2", "--update-url", "javascript:alert(1)"}, "--update-url"},
        {{"--update-version", "1.2", "--update-url", "downloads.example.org"}, "--update-url"},
        {{"--update-version", "1.2", "--update-url", "https://user@downloads.example.org/"}, "--update-url"},
        {{"--update-version", "1.2", "--update-notes", "\xff\xfe"}, "--update-notes"},
        {{"--update-url", "https://downloads.example.org/"}, "--update-url"},
        {{"--update-notes", "Fixes"}, "--update-notes"},
    };
    // Each row must make parsing throw std::invalid_argument whose message names the offending
    // flag; a URL or notes without a version is an error too.
    for (const auto &row : cases) {
        try {
            parseArguments(row.flags);
            // Every row has at least two entries, so flags[1] exists for the failure message.
            ADD_FAILURE() << "accepted: " << row.flags[0] << " " << row.flags[1];
        } catch (const std::invalid_argument &error) {
            EXPECT_NE(std::string(error.what()).find(row.named), std::string::npos) << error.what();
        }
    }
}

TEST(ServerUpdateFeed, DottedVersions)
{
    const std::pair<const char *, bool> cases[] = {
        {"1", true},     {"0.1.0", true},       {"10.20.30.40", true}, {"2026.12", true}, {"", false},
        {".1", false},   {"1.", false},         {"1..2", false},       {" 1.2", false},   {"1.2 ", false},
        {"+1.2", false}, {"-1.2", false},       {"1.2.3.4.5", false},  {"1.2a", false},   {"1,2", false},
        {"١.٢", false},  {"1234567890", false},
    };
    for (const auto &[text, dotted] : cases) {
        // Accepted versions are one to four dot-separated parts of ASCII digits; empty parts,
        // signs, spaces, letters, commas and non-ASCII digits fail, and a ten-digit part fails
        // while a four-digit part passes.
        EXPECT_EQ(isDottedVersion(text), dotted) << '"' << text << '"';
    }
}

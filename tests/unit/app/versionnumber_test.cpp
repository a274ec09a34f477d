/*
 * Tests VersionNumber::parse and comparison, and UpdateFeed::parse. UpdateFeed::parse returns a
 * variant holding either the parsed feed or a QString error that names the offending field.
 */
#include "app/updatefeed.h"
#include "app/versionnumber.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

VersionNumber version(const char *text)
{
    // `value()` throws if parsing fails, so this helper is only for strings the tests expect to be
    // valid versions.
    return VersionNumber::parse(QString::fromLatin1(text)).value();
}

TEST(VersionNumberTest, OnlyDotsBetweenNumbersAreVersions)
{
    // Leading zeros are accepted, as "007.1" shows.
    for (const char *text : {"1", "0.1.0", "10.20.30.40", "007.1"}) {
        EXPECT_TRUE(VersionNumber::parse(QString::fromLatin1(text))) << text;
    }
    for (const char *text :
         {"", "1.", ".1", "1..2", "v1.2", "1.2.0-beta", "1.+2", "1.-2", " 1.2", "1.2 ", "1.x", "99999999999.0"}) {
        EXPECT_FALSE(VersionNumber::parse(QString::fromLatin1(text))) << text;
    }
}

TEST(VersionNumberTest, ComponentsCompareAsNumbersAndMissingOnesAreZero)
{
    struct Row
    {
        const char *lower;
        const char *higher;
    };
    const Row rows[] = {
        {"0.9.0", "0.10.0"}, {"1.2", "1.2.1"}, {"1.9.9", "2"}, {"0.1.0", "0.1.0.1"}, {"2.0.0", "10.0.0"},
    };
    for (const Row &row : rows) {
        EXPECT_LT(version(row.lower), version(row.higher)) << row.lower << " < " << row.higher;
        EXPECT_GT(version(row.higher), version(row.lower)) << row.higher << " > " << row.lower;
    }
    EXPECT_EQ(version("1.2"), version("1.2.0.0"));
    // Leading zeros do not change the value, so "01.2" equals "1.2".
    EXPECT_EQ(version("01.2"), version("1.2"));
}

TEST(UpdateFeedTest, ReadsTheNewestRelease)
{
    const auto parsed = UpdateFeed::parse(
        R"({"version": " 1.4.2 ", "url": "https://downloads.example.com/lumora-1.4.2.deb", "notes": "Faster."})");
    // On failure the variant holds the error text, which is printed to explain the failed
    // assertion.
    ASSERT_TRUE(std::holds_alternative<UpdateFeed>(parsed)) << std::get<QString>(parsed).toStdString();
    const UpdateFeed &feed = std::get<UpdateFeed>(parsed);
    EXPECT_EQ(feed.versionText, QStringLiteral("1.4.2"));
    EXPECT_EQ(feed.version, version("1.4.2"));
    EXPECT_EQ(feed.downloadUrl, QUrl(QStringLiteral("https://downloads.example.com/lumora-1.4.2.deb")));
    EXPECT_EQ(feed.notes, QStringLiteral("Faster."));

    // The notes field is optional, and an http URL with a host and port is accepted.
    const auto withoutNotes = UpdateFeed::parse(R"({"version": "2", "url": "http://127.0.0.1:8765/d"})");
    ASSERT_TRUE(std::holds_alternative<UpdateFeed>(withoutNotes));
    EXPECT_TRUE(std::get<UpdateFeed>(withoutNotes).notes.isEmpty());
}

TEST(UpdateFeedTest, RefusesFeedsItCannotUseSafely)
{
    struct Row
    {
        const char *body;
        const char *problem;
    };
    // The bodies are refused in groups. Some are not objects at all. Some have a version that is
    // missing, not a string, or not a valid version number. The rest have a URL that is missing,
    // uses the file or javascript scheme, is a relative path, or has no host.
    const Row rows[] = {
        {"", "not a JSON object"},
        {"<html>Not found</html>", "not a JSON object"},
        {R"(["1.2.0"])", "not a JSON object"},
        {R"({"url": "https://example.com/d"})", "\"version\""},
        {R"({"version": 2, "url": "https://example.com/d"})", "\"version\""},
        {R"({"version": "2.0-rc1", "url": "https://example.com/d"})", "\"version\""},
        {R"({"version": "2.0"})", "\"url\""},
        {R"({"version": "2.0", "url": "file:///usr/bin/lumora-prompt"})", "\"url\""},
        {R"({"version": "2.0", "url": "javascript:alert%281%29"})", "\"url\""},
        {R"({"version": "2.0", "url": "/downloads/lumora.deb"})", "\"url\""},
        {R"({"version": "2.0", "url": "https://"})", "\"url\""},
    };
    for (const Row &row : rows) {
        const auto parsed = UpdateFeed::parse(row.body);
        ASSERT_TRUE(std::holds_alternative<QString>(parsed)) << row.body;
        // The error must quote the field it blames, as in "\"url\"".
        EXPECT_TRUE(std::get<QString>(parsed).contains(QString::fromLatin1(row.problem)))
            << row.body << ": " << std::get<QString>(parsed).toStdString();
    }
}

} // namespace

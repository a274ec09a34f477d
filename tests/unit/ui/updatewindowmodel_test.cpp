/*
 * Checks the update window's model from the moment it opens through each kind of server answer.
 * The rig supplies the model, transport, scheduler and workspace. A test arranges the transport's
 * reply, starts a check with checkAgain or checkWithAnswer, and lets the scheduler deliver the
 * answer. It then reads the model's phase, texts, symbol and button flags. The download tests
 * check that the new version's address goes to the workspace, and that the window is dismissed
 * only when the browser actually opened.
 */
#include "runtime/logger.h"
#include "support/qtprinters.h"
#include "support/updatewindowrig.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Phase = UpdateWindowModel::Phase;

// The rig is a protected base, so tests reach model, transport, scheduler and workspace directly.
class UpdateWindowModelTest : public ::testing::Test, protected UpdateWindowRig
{
protected:
    CapturedLog log;
    // Base classes are built before members, so model already exists when this spy connects, and
    // it counts every dismissal from the start of the test.
    QSignalSpy dismissals{&model, &UpdateWindowModel::dismissed};
};

TEST_F(UpdateWindowModelTest, EachOutcomeHasItsTitleSentenceAndButtons)
{
    struct Row
    {
        std::function<void()> answer;
        Phase phase;
        const char *title;
        const char *message;
        const char *notes;
        const char *symbol;
        bool download, retry;
    };
    // All rows run in order against one model, so each row also proves that a new check replaces
    // what the previous answer left; for example, the notes and download button from the update
    // row must be gone in the failure row after it.
    const QList<Row> rows = {
        {[&] { transport.reply(200, R"({"version": "0.1.0", "url": "https://example.com/d"})"); }, Phase::UpToDate,
         "You're up to date", "Lumora Prompt 0.1.0 is the newest version available.", "", "checkmark.circle.fill",
         false, false},
        {[&] {
             transport.reply(200, R"({"version": "0.2.0", "url": "https://example.com/d", "notes": "Voice input."})");
         },
         Phase::UpdateAvailable, "A new version of Lumora Prompt is available",
         "Lumora Prompt 0.2.0 is available; you have 0.1.0.", "Voice input.", "sparkles", true, false},
        {[&] { transport.fail(TransportError::Kind::CannotConnect); }, Phase::Failed, "Update check failed",
         "Could not connect to the update server. Check your internet connection and try again.", "",
         "exclamationmark.triangle.fill", false, true},
        {[&] { transport.reply(503, "busy"); }, Phase::Failed, "Update check failed",
         "The update server had a problem (error 503). Try again later.", "", "exclamationmark.triangle.fill", false,
         true},
        {[&] { transport.reply(200, "{}"); }, Phase::Failed, "Update check failed",
         "The update information from the server could not be read. Try again later.", "",
         "exclamationmark.triangle.fill", false, true},
    };
    for (const Row &row : rows) {
        // The reply must be arranged before checkAgain so that the request it sends meets it;
        // runPending then delivers the answer.
        row.answer();
        model.checkAgain();
        scheduler.runPending();

        EXPECT_EQ(model.phase(), row.phase) << row.title;
        EXPECT_EQ(model.title(), QString::fromUtf8(row.title));
        EXPECT_EQ(model.message(), QString::fromUtf8(row.message));
        EXPECT_EQ(model.releaseNotes(), QString::fromUtf8(row.notes)) << row.title;
        EXPECT_EQ(model.symbol(), QString::fromLatin1(row.symbol)) << row.title;
        EXPECT_EQ(model.canDownload(), row.download) << row.title;
        EXPECT_EQ(model.canRetry(), row.retry) << row.title;
        // No outcome, success or failure, leaves the spinner showing.
        EXPECT_FALSE(model.showsProgress()) << row.title;
    }
}

TEST_F(UpdateWindowModelTest, ShowsProgressFromTheMomentTheWindowOpensUntilTheAnswer)
{
    EXPECT_EQ(model.phase(), Phase::Checking) << "before the check has started";
    EXPECT_EQ(model.title(), QStringLiteral("Checking for Updates…"));
    EXPECT_TRUE(model.symbol().isEmpty()) << "the spinner stands in its place";

    QSignalSpy changes(&model, &UpdateWindowModel::changed);
    // Runs while the request is being sent, so these checks see the model in the middle of the
    // check rather than before or after it.
    transport.onNextSend([&] {
        EXPECT_TRUE(model.showsProgress());
        EXPECT_FALSE(model.canDownload());
        EXPECT_FALSE(model.canRetry());
    });
    checkWithAnswer(200, R"({"version": "0.1.0", "url": "https://example.com/d"})");
    EXPECT_FALSE(model.showsProgress());
    // Exactly two change signals over the whole check; one more or one fewer fails the test.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(UpdateWindowModelTest, DownloadOpensTheNewVersionsPageAndClosesTheWindow)
{
    checkWithAnswer(200, R"({"version": "1.0", "url": "https://example.com/lumora-1.0.deb?channel=stable"})");
    model.download();

    // The address is opened exactly as the server gave it, query string included.
    EXPECT_EQ(workspace.openedUrls,
              QList<QUrl>{QUrl(QStringLiteral("https://example.com/lumora-1.0.deb?channel=stable"))});
    EXPECT_EQ(dismissals.count(), 1);
}

TEST_F(UpdateWindowModelTest, ABrowserThatDoesNotOpenLeavesTheWindowWithTheAddress)
{
    checkWithAnswer(200, R"({"version": "1.0", "url": "https://example.com/lumora-1.0.deb"})");
    // Turned off after the check succeeded, so only opening the browser fails.
    workspace.opensUrls = false;
    model.download();

    EXPECT_EQ(dismissals.count(), 0);
    // The message carries the address so the user can still reach the download by hand.
    EXPECT_EQ(model.downloadProblem(), QStringLiteral("The browser could not be opened. Download the new version "
                                                      "from https://example.com/lumora-1.0.deb"));

    // The next check starts afresh.
    checkWithAnswer(200, R"({"version": "1.0", "url": "https://example.com/lumora-1.0.deb"})");
    EXPECT_TRUE(model.downloadProblem().isEmpty());
}

TEST_F(UpdateWindowModelTest, DownloadDoesNothingWithoutANewVersion)
{
    // 0.1 against the installed 0.1.0 counts as no newer version, so download must neither open
    // anything nor close the window.
    checkWithAnswer(200, R"({"version": "0.1", "url": "https://example.com/d"})");
    model.download();

    EXPECT_TRUE(workspace.openedUrls.isEmpty());
    EXPECT_EQ(dismissals.count(), 0);
}

} // namespace

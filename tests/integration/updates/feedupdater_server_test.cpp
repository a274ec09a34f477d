// The update check over the real transport against wordloom-server's feed, as the program makes it.
#include "app/feedupdater.h"
#include "integration/gotrue/wordloomserverprocess.h"
#include "platform/qtnetwork/qnetworkhttptransport.h"
#include "runtime/logger.h"
#include "runtime/qtscheduler.h"
#include "support/qtprinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using State = FeedUpdater::State;

// The transport, with its pooled keep-alive connections, goes before the server: stopping a server that still has
// one waits for it.
class FeedUpdaterServerTest : public ::testing::Test
{
protected:
    CapturedLog log;
    // One scheduler for all of a test's checks; each updater built in checkedAgainst runs its work
    // on it.
    QtScheduler scheduler;

    // Copied out of the updater before it and its transport are destroyed at the end of
    // checkedAgainst.
    struct Outcome
    {
        State state;
        QString availableVersion;
        QUrl downloadUrl;
        QString releaseNotes;
        QString failureReason;
    };

    // One check the user asks for against `origin` + `path`, over a transport of its own.
    Outcome checkedAgainst(const QString &origin, const QString &path = QStringLiteral("/updates/feed.json"))
    {
        // A fresh transport per check is destroyed on return, so its pooled connections are gone
        // before the test's server stops. Declared before the updater, it outlives it.
        QNetworkHttpTransport transport;
        FeedUpdater updater(transport, scheduler, QUrl(origin + path), QStringLiteral(LUMORA_TEST_VERSION));
        // The spy exists before checkForUpdates, so no stateChanged emitted during the call is
        // missed.
        QSignalSpy changes(&updater, &FeedUpdater::stateChanged);
        updater.checkForUpdates();
        // Each wait lasts up to 15 s. If the state leaves Checking during checkForUpdates, there
        // is no wait at all. If no signal comes within 15 s, the loop ends with the state still
        // Checking and the test's expectations fail on it.
        while (updater.state() == State::Checking && changes.wait(15000)) {
        }
        return {updater.state(), updater.availableVersion(), updater.downloadUrl(), updater.releaseNotes(),
                updater.failureReason()};
    }
};

TEST_F(FeedUpdaterServerTest, AnnouncedReleaseIsOfferedWithItsNotesAndPage)
{
    WordloomServerProcess server({QStringLiteral("--update-version"), QStringLiteral("9.1.0"),
                                  QStringLiteral("--update-url"),
                                  QStringLiteral("https://example.com/lumora-9.1.0.deb"),
                                  QStringLiteral("--update-notes"), QStringLiteral("Voice input.\nFaster popover.")});
    // An empty origin leaves nothing to ask, so the assertion ends the test here.
    ASSERT_FALSE(server.origin().isEmpty());
    const Outcome outcome = checkedAgainst(server.origin());

    // Asserted first so the field checks only run on an offered update, and the failure reason is
    // shown if one is not offered.
    ASSERT_EQ(outcome.state, State::UpdateAvailable) << outcome.failureReason.toStdString();
    EXPECT_EQ(outcome.availableVersion, QStringLiteral("9.1.0"));
    EXPECT_EQ(outcome.downloadUrl, QUrl(QStringLiteral("https://example.com/lumora-9.1.0.deb")));
    EXPECT_EQ(outcome.releaseNotes, QStringLiteral("Voice input.\nFaster popover."));
}

TEST_F(FeedUpdaterServerTest, AServerAnnouncingThisBuildMeansUpToDate)
{
    // Started without the update flags.
    WordloomServerProcess server;
    ASSERT_FALSE(server.origin().isEmpty());
    const Outcome outcome = checkedAgainst(server.origin());

    EXPECT_EQ(outcome.state, State::UpToDate) << outcome.failureReason.toStdString();
}

TEST_F(FeedUpdaterServerTest, FailuresSayWhetherTheServerWasReachedOrAnsweredBadly)
{
    WordloomServerProcess server;
    ASSERT_FALSE(server.origin().isEmpty());

    // The server is reached but does not serve this path, so the reason carries its 404.
    const Outcome wrongAddress = checkedAgainst(server.origin(), QStringLiteral("/updates/missing.json"));
    EXPECT_EQ(wrongAddress.state, State::Failed);
    EXPECT_EQ(wrongAddress.failureReason,
              QStringLiteral("The update server had a problem (error 404). Try again later."));

    // Copied before stop() so the second check targets the same address with nothing listening
    // there.
    const QString origin = server.origin();
    server.stop();
    // A new transport, so no connection pooled during the first check is reused.
    const Outcome serverGone = checkedAgainst(origin);
    EXPECT_EQ(serverGone.state, State::Failed);
    EXPECT_EQ(serverGone.failureReason, QStringLiteral("Could not connect to the update server. Check your "
                                                       "internet connection and try again."));
}

} // namespace

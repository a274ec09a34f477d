/*
 * Tests the feed-based updater. It fetches a JSON feed through the fake transport, compares the
 * feed's version with the running one, and records a state along with the available version,
 * download address, notes or failure reason. A check runs when start is called and then every
 * checkInterval on the manual scheduler, and checkForUpdates asks for one outside that schedule.
 * presentationRequested is emitted for user checks and for scheduled checks that find a newer
 * version; newerVersionFoundUnasked is emitted only for scheduled findings. UpdaterManager wraps
 * the updater and mirrors whether a check can start.
 */
#include "app/feedupdater.h"
#include "app/updatermanager.h"
#include "fakes/fakehttptransport.h"
#include "runtime/logger.h"
#include "runtime/manualscheduler.h"
#include "support/qtprinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using State = FeedUpdater::State;

// Every request the updater makes is expected to go to this address.
const QUrl feedUrl(QStringLiteral("http://127.0.0.1:8765/updates/feed.json"));

// Builds a feed body by inserting the arguments into the JSON text unchanged, so callers pass
// plain text without quotes. The notes default to empty and the address to an https download.
QByteArray feed(const char *version, const char *url = "https://example.com/lumora.deb", const char *notes = "")
{
    return QStringLiteral(R"({"version": "%1", "url": "%2", "notes": "%3"})")
        .arg(QLatin1String(version), QLatin1String(url), QLatin1String(notes))
        .toUtf8();
}

class FeedUpdaterTest : public ::testing::Test
{
protected:
    CapturedLog log;
    ManualScheduler scheduler;
    FakeHttpTransport transport;
    // The running version is 1.9.0, and every feed version in these tests is compared against it.
    FeedUpdater updater{transport, scheduler, feedUrl, QStringLiteral("1.9.0")};
    QSignalSpy presentations{&updater, &FeedUpdater::presentationRequested};
    QSignalSpy unaskedFindings{&updater, &FeedUpdater::newerVersionFoundUnasked};

    // Starts the updater and answers the check it makes at start with `body`.
    void startWithFeed(const QByteArray &body)
    {
        // The reply is queued before start so that the check made when the scheduler runs receives
        // it.
        transport.reply(200, body);
        updater.start();
        scheduler.runPending();
    }
};

TEST_F(FeedUpdaterTest, ChecksTheFeedOnceAtStartThenDaily)
{
    // No check is possible before start. After start, the next request goes out exactly
    // checkInterval after the first, not one unit earlier.
    EXPECT_FALSE(updater.canCheckForUpdates());
    startWithFeed(feed("1.9.0"));
    ASSERT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(transport.requests().at(0).url, feedUrl);
    EXPECT_EQ(transport.requests().at(0).method, QByteArray("GET"));
    EXPECT_EQ(updater.state(), State::UpToDate);
    EXPECT_TRUE(updater.canCheckForUpdates());

    transport.reply(200, feed("1.9.0"));
    scheduler.advance(FeedUpdater::checkInterval - 1);
    EXPECT_EQ(transport.requests().size(), 1);
    scheduler.advance(1);
    EXPECT_EQ(transport.requests().size(), 2);

    // Starting twice does not double the schedule.
    updater.start();
    transport.reply(200, feed("1.9.0"));
    scheduler.advance(FeedUpdater::checkInterval);
    EXPECT_EQ(transport.requests().size(), 3);
}

TEST_F(FeedUpdaterTest, EachCheckReplacesTheLastResultWithWhatTheServerSays)
{
    startWithFeed(feed("1.0"));
    struct Row
    {
        std::function<void()> answer;
        State state;
        const char *availableVersion;
        const char *reasonFragment;
    };
    // Versions compare part by part as numbers: 1.10.0 is newer than 1.9.0, 1.9 equals 1.9.0 and
    // 1.8.7 is older. Transport failures, HTTP error codes, an unreadable body and a file address
    // for the download each give Failed with their own reason, and every check replaces the
    // previous result.
    const QList<Row> rows = {
        {[&] { transport.reply(200, feed("1.10.0", "https://example.com/lumora-1.10.deb", "New")); },
         State::UpdateAvailable, "1.10.0", ""},
        {[&] { transport.reply(200, feed("1.9")); }, State::UpToDate, "", ""},
        {[&] { transport.reply(200, feed("1.8.7")); }, State::UpToDate, "", ""},
        {[&] { transport.fail(TransportError::Kind::CannotConnect); }, State::Failed, "",
         "Could not connect to the update server. Check your internet connection"},
        {[&] { transport.reply(200, feed("2.0.0")); }, State::UpdateAvailable, "2.0.0", ""},
        {[&] { transport.fail(TransportError::Kind::TimedOut); }, State::Failed, "", "did not answer in time"},
        {[&] { transport.fail(TransportError::Kind::Secure); }, State::Failed, "", "secure connection"},
        {[&] { transport.reply(500, "{\"detail\": \"boom\"}"); }, State::Failed, "", "had a problem (error 500)"},
        {[&] { transport.reply(404, "not found"); }, State::Failed, "", "had a problem (error 404)"},
        {[&] { transport.reply(200, "<html></html>"); }, State::Failed, "", "could not be read"},
        {[&] { transport.reply(200, feed("2.0.0", "file:///tmp/evil")); }, State::Failed, "", "could not be read"},
    };
    for (const Row &row : rows) {
        row.answer();
        updater.checkForUpdates();
        scheduler.runPending();

        // An empty fragment makes the contains check below pass for any reason, so rows that
        // expect no failure depend on the isEmpty check instead.
        const std::string label = updater.availableVersion().toStdString() + "/" + row.reasonFragment;
        EXPECT_EQ(updater.state(), row.state) << label;
        EXPECT_EQ(updater.availableVersion(), QString::fromLatin1(row.availableVersion)) << label;
        // A download address exists only in UpdateAvailable and a failure reason only in Failed,
        // so each check must clear the fields the previous result left behind.
        EXPECT_EQ(updater.downloadUrl().isEmpty(), row.state != State::UpdateAvailable) << label;
        EXPECT_EQ(updater.failureReason().isEmpty(), row.state != State::Failed) << label;
        EXPECT_TRUE(updater.failureReason().contains(QString::fromLatin1(row.reasonFragment))) << label;
        EXPECT_TRUE(updater.canCheckForUpdates()) << label;
    }
}

TEST_F(FeedUpdaterTest, AnAvailableUpdateCarriesItsNotesAndDownloadAddress)
{
    startWithFeed(feed("2.1", "https://example.com/lumora-2.1.deb", "Voice input."));

    EXPECT_EQ(updater.state(), State::UpdateAvailable);
    EXPECT_EQ(updater.availableVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(updater.releaseNotes(), QStringLiteral("Voice input."));
    EXPECT_EQ(updater.downloadUrl(), QUrl(QStringLiteral("https://example.com/lumora-2.1.deb")));
    EXPECT_TRUE(log.contains(u"[Updater] Version 2.1 is available"));
}

TEST_F(FeedUpdaterTest, TheWindowComesForwardWhenTheUserAsksOrANewVersionIsFound)
{
    startWithFeed(feed("1.9.0"));
    EXPECT_EQ(presentations.count(), 0) << "a scheduled check that finds nothing new stays quiet";

    transport.fail(TransportError::Kind::CannotConnect);
    scheduler.advance(FeedUpdater::checkInterval);
    EXPECT_EQ(updater.state(), State::Failed);
    EXPECT_EQ(presentations.count(), 0) << "a scheduled check that fails stays quiet";

    // A scheduled finding emits both signals. The user's own check below emits only
    // presentationRequested, so the counts end at 2 and 1.
    transport.reply(200, feed("3.0"));
    scheduler.advance(FeedUpdater::checkInterval);
    EXPECT_EQ(presentations.count(), 1) << "a scheduled check that finds a new version shows it";
    EXPECT_EQ(unaskedFindings.count(), 1) << "and says so to whoever notifies the user";

    transport.reply(200, feed("3.0"));
    updater.checkForUpdates();
    scheduler.runPending();
    EXPECT_EQ(presentations.count(), 2) << "a check the user asks for shows its result, whatever it is";
    EXPECT_EQ(unaskedFindings.count(), 1) << "the user is looking at the window of a check they asked for";
}

TEST_F(FeedUpdaterTest, ACheckRequestedWhileOneRunsIsAnsweredByTheRunningOne)
{
    startWithFeed(feed("1.9.0"));
    UpdaterManager manager(updater);
    QList<bool> managerValues;
    QObject::connect(&manager, &UpdaterManager::canCheckForUpdatesChanged,
                     [&] { managerValues.append(manager.canCheckForUpdates()); });

    bool sawRunning = false;
    // This callback runs while the scheduled check is in flight: the state is Checking and neither
    // object allows a check. The manager's request is absorbed, so only two requests exist in
    // total, the one from start and the scheduled one.
    transport.onNextSend([&] {
        sawRunning = true;
        EXPECT_EQ(updater.state(), State::Checking);
        EXPECT_FALSE(updater.canCheckForUpdates());
        EXPECT_FALSE(manager.canCheckForUpdates());
        manager.checkForUpdates();
    });
    transport.reply(200, feed("2.0"));
    scheduler.advance(FeedUpdater::checkInterval);

    EXPECT_TRUE(sawRunning);
    EXPECT_EQ(transport.requests().size(), 2);
    EXPECT_EQ(updater.state(), State::UpdateAvailable);
    // The manager reports a change twice: false when the check starts and true when it ends.
    EXPECT_EQ(managerValues, (QList<bool>{false, true}));
    // The user's request showed the window while the check ran; finding the version does not show it twice.
    EXPECT_EQ(presentations.count(), 1);
}

TEST(FeedUpdaterLifetimeTest, AnUpdaterGoneBeforeTheAnswerIsLeftAlone)
{
    ManualScheduler scheduler;
    FakeHttpTransport transport;
    auto updater = std::make_unique<FeedUpdater>(transport, scheduler, feedUrl, QStringLiteral("1.0"));
    // Destroying the updater inside the send callback leaves the queued answer without a receiver,
    // and the test passes only if nothing of the updater is touched afterwards.
    transport.onNextSend([&] { updater.reset(); });
    transport.reply(200, feed("2.0"));

    // The answer arrives after the updater is gone: nothing of it may be touched (a sanitized build reports it).
    updater->checkForUpdates();
    scheduler.runPending();
    EXPECT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(updater, nullptr);
}

TEST_F(FeedUpdaterTest, TheManagerStartsTheUpdaterAndMirrorsItFromTheFirstValue)
{
    transport.reply(200, feed("1.9.0"));
    // Constructing the manager starts the updater, so canCheckForUpdates is already true before
    // the scheduler runs. After it runs, exactly one request has gone out, and the manager exposes
    // this same updater.
    UpdaterManager manager(updater);
    EXPECT_TRUE(manager.canCheckForUpdates()) << "started by the manager";

    scheduler.runPending();
    EXPECT_EQ(transport.requests().size(), 1);
    EXPECT_TRUE(manager.canCheckForUpdates());
    EXPECT_EQ(&manager.updaterController(), &updater);
}

} // namespace

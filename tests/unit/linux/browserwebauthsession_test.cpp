/*
 * Tests a session that opens a sign-in page through an injected opener and completes once a
 * callback URL of its scheme carries the provider's answer, or ends as cancelled on timeout,
 * cancel, a newer start or its own destruction. FakeOpener plays the browser, ManualScheduler
 * moves time on demand, and PendingCompletion awaits completion() from the moment it is built. The
 * outcome is observed only after posted events run, so each test starts the session, builds a
 * PendingCompletion, acts, then calls settled().
 */
#include "platform/linux/browserwebauthsession.h"
#include "runtime/manualscheduler.h"
#include "support/runtask.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <memory>

namespace {

const QUrl signInPage(QStringLiteral("https://id.example.com/authorize?provider=google"
                                     "&redirect_to=wordloom%3A%2F%2Fauth%2Fcallback&code_challenge=abc"));
// Callbacks must carry this scheme to be taken, compared without regard to letter case.
const QString scheme = QStringLiteral("wordloom");

// Records the pages it was asked to open; `opens` decides whether opening works.
struct FakeOpener
{
    // Each URL the session asked to open, in call order.
    QList<QUrl> opened;
    // Set to false to make the opener report failure, which makes start() return false.
    bool opens = true;

    BrowserWebAuthSession::UrlOpener opener()
    {
        // Captures this, so the FakeOpener must outlive every session holding the opener.
        return [this](const QUrl &url) {
            opened.append(url);
            return opens;
        };
    }
};

// Awaits the session's completion from the moment it is called, like the session manager does.
struct PendingCompletion
{
    explicit PendingCompletion(WebAuthSession &session)
        : watching(watch(session.completion(), outcome))
    {}
    // Started eagerly by the constructor, so the waiter is registered before the test acts on the
    // session.
    static QCoro::Task<> watch(QCoro::Task<WebAuthOutcome> completion, std::optional<WebAuthOutcome> &outcome)
    {
        // Written only when the session's completion resumes this coroutine.
        outcome = co_await std::move(completion);
    }
    // The outcome once the events already posted have run; the waiter resumes on a later turn of the event loop.
    const std::optional<WebAuthOutcome> &settled()
    {
        // Runs the events already posted, so a completion signalled just before has resumed
        // watch() and written outcome.
        QCoreApplication::processEvents();
        return outcome;
    }
    // Declared before watching so it exists when watch() binds a reference to it in the member
    // initializer.
    std::optional<WebAuthOutcome> outcome;
    QCoro::Task<> watching;
};

// Cancelled means an outcome exists with cancelledByUser as its error code and no callback URL.
void expectCancelled(const std::optional<WebAuthOutcome> &outcome)
{
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->errorCode, WebAuthOutcome::cancelledByUser);
    EXPECT_FALSE(outcome->callbackUrl.has_value());
}

// Members are built in declaration order, so the opener and scheduler exist before the session
// that takes them and are destroyed after it.
class BrowserWebAuthSessionTest : public ::testing::Test
{
protected:
    FakeOpener browser;
    ManualScheduler scheduler;
    BrowserWebAuthSession session{browser.opener(), scheduler};
};

// A URL of another scheme is refused and leaves the waiter pending; the scheme callback settles it
// with that URL and no error; afterwards the session refuses the same URL, yet completion() still
// yields the stored outcome.
TEST_F(BrowserWebAuthSessionTest, OpensThePageAndCompletesWithTheCallbackOfItsScheme)
{
    ASSERT_TRUE(session.start(signInPage, scheme));
    EXPECT_EQ(browser.opened, QList<QUrl>{signInPage});
    PendingCompletion pending(session);

    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("https://example.com/?code=1"))));
    EXPECT_FALSE(pending.settled().has_value());

    const QUrl callback(QStringLiteral("wordloom://auth/callback?code=c0de"));
    EXPECT_TRUE(session.deliverCallback(callback));
    ASSERT_TRUE(pending.settled().has_value());
    EXPECT_EQ(pending.settled()->callbackUrl, callback);
    EXPECT_FALSE(pending.settled()->errorCode.has_value());

    // Finished: later URLs are not the session's, and the outcome stays.
    EXPECT_FALSE(session.deliverCallback(callback));
    // Once finished, completion() hands back the stored outcome without waiting.
    EXPECT_EQ(runTask(session.completion()).callbackUrl, callback);
}

TEST_F(BrowserWebAuthSessionTest, CallbackSchemeMatchesInAnyLetterCase)
{
    ASSERT_TRUE(session.start(signInPage, QStringLiteral("WordLoom")));
    EXPECT_TRUE(session.deliverCallback(QUrl(QStringLiteral("wordloom://auth/callback?code=1"))));
}

// Only auth/callback with a code or an error is taken: other paths, token_hash answers, a bare
// callback and another host are refused and leave the waiter unset; the error row settles it.
TEST_F(BrowserWebAuthSessionTest, OnlyTheProvidersAnswerCompletesTheSession)
{
    ASSERT_TRUE(session.start(signInPage, scheme));
    PendingCompletion pending(session);
    struct Row
    {
        const char *url;
        bool taken;
    };
    const QList<Row> rows = {
        {"wordloom://auth/confirm#access_token=a&refresh_token=r&type=signup", false},
        {"wordloom://auth/recovery?token_hash=h&type=recovery", false},
        {"wordloom://auth/callback?token_hash=h&type=magiclink", false},
        {"wordloom://auth/callback", false},
        {"wordloom://other/callback?code=1", false},
        {"wordloom://auth/callback?error=access_denied&error_description=Denied", true},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(session.deliverCallback(QUrl(QString::fromLatin1(row.url))), row.taken) << row.url;
        EXPECT_EQ(pending.settled().has_value(), row.taken) << row.url;
    }
    // The taken URL keeps its query as delivered.
    EXPECT_EQ(pending.settled()->callbackUrl->query(), QStringLiteral("error=access_denied&error_description=Denied"));
}

TEST_F(BrowserWebAuthSessionTest, ErrorInTheFragmentIsTheProvidersAnswerToo)
{
    ASSERT_TRUE(session.start(signInPage, scheme));
    EXPECT_TRUE(session.deliverCallback(QUrl(QStringLiteral("wordloom://auth/callback#error=server_error"))));
}

TEST_F(BrowserWebAuthSessionTest, AbandonedSessionEndsAsCancelledAfterItsTimeout)
{
    ASSERT_TRUE(session.start(signInPage, scheme));
    PendingCompletion pending(session);

    // One second short of the deadline nothing has fired; the next second ends the session as
    // cancelled, and a later callback is refused.
    scheduler.advance(BrowserWebAuthSession::defaultTimeoutSeconds - 1);
    EXPECT_FALSE(pending.settled().has_value());
    scheduler.advance(1);

    expectCancelled(pending.settled());
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("wordloom://auth/callback?code=late"))));
}

// The first session's deadline falls at its start plus the timeout; the second starts halfway and
// is still within its own time when that first deadline passes, so it must keep running.
TEST_F(BrowserWebAuthSessionTest, TimeoutOfAnEarlierSessionLeavesTheNewerOneRunning)
{
    ASSERT_TRUE(session.start(signInPage, scheme));
    scheduler.advance(BrowserWebAuthSession::defaultTimeoutSeconds / 2);
    ASSERT_TRUE(session.start(signInPage, scheme));
    PendingCompletion pending(session);

    scheduler.advance(BrowserWebAuthSession::defaultTimeoutSeconds / 2);

    EXPECT_FALSE(pending.settled().has_value());
    EXPECT_TRUE(session.isRunning());
}

TEST_F(BrowserWebAuthSessionTest, CancelEndsTheSessionAsCancelledByTheUser)
{
    ASSERT_TRUE(session.start(signInPage, scheme));
    PendingCompletion pending(session);
    session.cancel();
    expectCancelled(pending.settled());
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("wordloom://auth/callback?code=1"))));
    expectCancelled(runTask(session.completion()));
}

// Starting again settles the earlier waiter as cancelled; a new waiter then receives the next
// callback.
TEST_F(BrowserWebAuthSessionTest, NewerStartCancelsTheRunningSession)
{
    ASSERT_TRUE(session.start(signInPage, scheme));
    PendingCompletion first(session);
    ASSERT_TRUE(session.start(signInPage, scheme));
    expectCancelled(first.settled());

    PendingCompletion second(session);
    EXPECT_FALSE(second.settled().has_value());
    const QUrl callback(QStringLiteral("wordloom://auth/callback?code=2"));
    EXPECT_TRUE(session.deliverCallback(callback));
    EXPECT_EQ(second.settled()->callbackUrl, callback);
}

// A refused opener leaves no running session: callbacks are refused, and completion() returns an
// error other than cancelledByUser with no URL.
TEST_F(BrowserWebAuthSessionTest, PageThatCannotBeOpenedStartsNothing)
{
    browser.opens = false;
    EXPECT_FALSE(session.start(signInPage, scheme));
    EXPECT_FALSE(session.isRunning());
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("wordloom://auth/callback?code=1"))));
    const WebAuthOutcome outcome = runTask(session.completion());
    EXPECT_FALSE(outcome.callbackUrl.has_value());
    EXPECT_NE(outcome.errorCode, WebAuthOutcome::cancelledByUser);
}

// A session never started completes at once with neither a URL nor an error.
TEST_F(BrowserWebAuthSessionTest, CompletionWithoutAnySessionHasNeitherUrlNorError)
{
    const WebAuthOutcome outcome = runTask(session.completion());
    EXPECT_FALSE(outcome.callbackUrl.has_value());
    EXPECT_FALSE(outcome.errorCode.has_value());
}

// Destroying the session while a waiter is pending must resume that waiter as cancelled rather
// than leave it waiting.
TEST(BrowserWebAuthSessionLifetime, DestroyingTheSessionReleasesItsWaiter)
{
    FakeOpener browser;
    ManualScheduler scheduler;
    auto session = std::make_unique<BrowserWebAuthSession>(browser.opener(), scheduler);
    ASSERT_TRUE(session->start(signInPage, scheme));
    PendingCompletion pending(*session);
    session.reset();
    expectCancelled(pending.settled());
}

} // namespace

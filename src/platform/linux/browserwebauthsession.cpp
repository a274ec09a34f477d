/*
 * Runs a web sign-in in the external browser. start() opens the page and creates an Attempt
 * holding a started promise, and the attempt ends through deliverCallback, cancel(), a newer
 * start(), the destructor or a scheduled timeout. The session owns its attempt through a shared
 * pointer, the timeout keeps only a weak one, and completion() holds a strong one while it waits.
 * An attempt finishes once and keeps its outcome, so completion() called after the end returns
 * that outcome at once.
 */
#include "platform/linux/browserwebauthsession.h"

#include "runtime/logger.h"
#include "runtime/scheduler.h"

#include <QCoroFuture>
#include <QDesktopServices>
#include <QPromise>
#include <QUrlQuery>

namespace {

const QString component = QStringLiteral("BrowserWebAuthSession");

// Every ending other than the callback uses this outcome; its cancelledByUser code tells it apart
// from a browser that could not open, which carries only a description.
WebAuthOutcome cancelledOutcome()
{
    return WebAuthOutcome{.errorCode = WebAuthOutcome::cancelledByUser,
                          .errorDescription = QStringLiteral("The sign-in was cancelled.")};
}

// The provider's answer to a sign-in: an authorization code, or an error, in the query or in the fragment.
bool carriesProviderAnswer(const QUrl &url)
{
    const QUrlQuery query(url);
    const QUrlQuery fragment(url.fragment());
    for (const QString &key : {QStringLiteral("code"), QStringLiteral("error"), QStringLiteral("error_code"),
                               QStringLiteral("error_description")}) {
        if (query.hasQueryItem(key) || fragment.hasQueryItem(key)) {
            return true;
        }
    }
    return false;
}

} // namespace

// One start(): where its callback comes back to and its outcome, kept after it finished for later completion() calls.
class BrowserWebAuthSession::Attempt
{
public:
    // The redirect target is the page's own "redirect_to" parameter, fully decoded; without one it
    // stays empty, and only the scheme and the answer are checked. The promise is started here, so
    // its future shows as running until finish().
    Attempt(QString callbackScheme, const QUrl &page)
        : m_callbackScheme(std::move(callbackScheme))
        , m_redirectTarget(QUrlQuery(page).queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded))
    {
        m_promise.start();
    }

    bool isRunning() const { return !m_finished; }
    QFuture<WebAuthOutcome> outcome() { return m_promise.future(); }

    bool isCallback(const QUrl &url) const
    {
        if (m_callbackScheme.isEmpty() || url.scheme().compare(m_callbackScheme, Qt::CaseInsensitive) != 0) {
            return false;
        }
        if (m_redirectTarget.isValid() && !m_redirectTarget.isEmpty() &&
            (url.host().compare(m_redirectTarget.host(), Qt::CaseInsensitive) != 0 ||
             url.path() != m_redirectTarget.path())) {
            return false;
        }
        return carriesProviderAnswer(url);
    }

    // Only the first outcome counts and later ones are dropped, so a timeout racing a callback
    // cannot overwrite the result.
    void finish(WebAuthOutcome outcome)
    {
        if (m_finished) {
            return;
        }
        m_finished = true;
        m_promise.addResult(std::move(outcome));
        m_promise.finish();
    }

private:
    QString m_callbackScheme;
    QUrl m_redirectTarget;
    QPromise<WebAuthOutcome> m_promise;
    bool m_finished = false;
};

BrowserWebAuthSession::BrowserWebAuthSession(UrlOpener opener, Scheduler &scheduler, double timeoutSeconds)
    : m_opener(std::move(opener))
    , m_scheduler(scheduler)
    , m_timeoutSeconds(timeoutSeconds)
{}

BrowserWebAuthSession::~BrowserWebAuthSession()
{
    // Whoever still waits for the outcome must not wait forever.
    finishRunning(cancelledOutcome());
}

BrowserWebAuthSession::UrlOpener BrowserWebAuthSession::systemBrowser()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

// A running attempt is ended as cancelled before the new one exists, which releases its awaiter.
// If the browser cannot be opened, the new attempt finishes at once with only a description, and
// no timeout is scheduled.
bool BrowserWebAuthSession::start(QUrl url, QString callbackScheme)
{
    if (isRunning()) {
        Log::line(component, QStringLiteral("A new sign-in replaces the one that was running"));
        finishRunning(cancelledOutcome());
    }
    m_attempt = std::make_shared<Attempt>(std::move(callbackScheme), url);
    // The page's address carries the sign-in request's parameters: only its host is logged.
    if (!m_opener(url)) {
        Log::line(component, QStringLiteral("Could not open the sign-in page of %1 in the browser").arg(url.host()));
        m_attempt->finish(WebAuthOutcome{.errorDescription = QStringLiteral("The browser could not be opened.")});
        return false;
    }
    Log::line(component, QStringLiteral("Opened the sign-in page of %1 in the browser").arg(url.host()));
    // The user may leave the page without ever coming back: the attempt then ends as cancelled.
    m_scheduler.postAfter(m_timeoutSeconds, [attempt = std::weak_ptr<Attempt>(m_attempt)] {
        const std::shared_ptr<Attempt> expired = attempt.lock();
        if (expired && expired->isRunning()) {
            Log::line(component, QStringLiteral("The sign-in timed out"));
            expired->finish(cancelledOutcome());
        }
    });
    return true;
}

QCoro::Task<WebAuthOutcome> BrowserWebAuthSession::completion()
{
    if (!m_attempt) {
        // When no attempt was ever started, the default outcome carries no URL and no error.
        co_return WebAuthOutcome{};
    }
    // The attempt stays alive with this task even when the session object goes away meanwhile.
    const std::shared_ptr<Attempt> attempt = m_attempt;
    QFuture<WebAuthOutcome> outcome = attempt->outcome();
    WebAuthOutcome result = co_await outcome;
    co_return result;
}

void BrowserWebAuthSession::cancel()
{
    if (isRunning()) {
        Log::line(component, QStringLiteral("The sign-in was cancelled"));
        finishRunning(cancelledOutcome());
    }
}

bool BrowserWebAuthSession::deliverCallback(const QUrl &url)
{
    // With no running attempt, even a matching callback is refused, so a repeated redirect is left
    // to the caller.
    if (!isRunning() || !m_attempt->isCallback(url)) {
        return false;
    }
    Log::line(component, QStringLiteral("The sign-in callback arrived"));
    finishRunning(WebAuthOutcome{.callbackUrl = url});
    return true;
}

bool BrowserWebAuthSession::isRunning() const
{
    return m_attempt && m_attempt->isRunning();
}

void BrowserWebAuthSession::finishRunning(WebAuthOutcome outcome)
{
    // Acts only while the current attempt runs, so an outcome that is already set is never
    // replaced.
    if (isRunning()) {
        m_attempt->finish(std::move(outcome));
    }
}

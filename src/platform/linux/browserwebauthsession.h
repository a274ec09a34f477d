#pragma once

#include "platform/webauthsession.h"

#include <functional>
#include <memory>

class Scheduler;

// Web sign-in in the user's browser. The provider's redirect to the program's own scheme reaches the program as a
// URL given to a new start, which hands it to the running instance; the composition root passes such URLs to
// deliverCallback. A browser tab cannot be watched, so the session ends by that callback, by cancel() (the
// program's own cancel control), by a newer start(), by the destruction of this object, or, when the user walked
// away from the page, after `timeoutSeconds`; all but the callback end it as cancelled by the user.
class BrowserWebAuthSession : public WebAuthSession
{
public:
    // Opens a URL outside the program; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &)>;

    static constexpr double defaultTimeoutSeconds = 300.0;

    BrowserWebAuthSession(UrlOpener opener, Scheduler &scheduler, double timeoutSeconds = defaultTimeoutSeconds);
    ~BrowserWebAuthSession() override;

    // The desktop's default handler (QDesktopServices::openUrl); needs a QGuiApplication.
    static UrlOpener systemBrowser();

    bool start(QUrl url, QString callbackScheme) override;
    // The outcome of the latest session; an outcome without URL and without error when none was ever started.
    QCoro::Task<WebAuthOutcome> completion() override;
    void cancel() override;

    // Offers a URL delivered to the program. Only the callback of the running session is taken (the answer is
    // true): a URL of its callback scheme (in any letter case) that leads to the page's redirect target (its
    // "redirect_to", same host and path) and carries the provider's answer, a "code" or an error. Every other URL
    // (confirmation, sign-in-code or recovery links) is not the session's (false).
    bool deliverCallback(const QUrl &url);
    bool isRunning() const;

private:
    class Attempt;

    void finishRunning(WebAuthOutcome outcome);

    UrlOpener m_opener;
    Scheduler &m_scheduler;
    double m_timeoutSeconds;
    std::shared_ptr<Attempt> m_attempt;
};

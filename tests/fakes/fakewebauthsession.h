#pragma once

#include "platform/webauthsession.h"
#include "runtime/asyncqueue.h"

#include <QList>

#include <memory>

// A web sign-in whose outcome a test decides in advance.
class FakeWebAuthSession : public WebAuthSession
{
public:
    void refuseToStart() { m_canStart = false; }
    void finishWith(WebAuthOutcome outcome) { m_outcome = std::move(outcome); }
    // The next session waits, like a browser tab nobody answers, until cancel() ends it.
    void stayOpen() { m_open = std::make_shared<AsyncQueue<WebAuthOutcome>>(); }
    const QList<QUrl> &openedUrls() const { return m_opened; }

    bool start(QUrl url, QString callbackScheme) override;
    QCoro::Task<WebAuthOutcome> completion() override;
    void cancel() override;

private:
    bool m_canStart = true;
    WebAuthOutcome m_outcome;
    std::shared_ptr<AsyncQueue<WebAuthOutcome>> m_open;
    QList<QUrl> m_opened;
};

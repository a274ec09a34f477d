/*
 * start logs the URL unless refused. completion returns the preset outcome or, after stayOpen,
 * waits until cancel pushes a cancelled one.
 */
#include "fakes/fakewebauthsession.h"

bool FakeWebAuthSession::start(QUrl url, QString)
{
    if (!m_canStart) {
        return false;
    }
    m_opened.append(std::move(url));
    return true;
}

QCoro::Task<WebAuthOutcome> FakeWebAuthSession::completion()
{
    // The local copy keeps the queue alive while waiting, even after cancel resets m_open.
    if (const std::shared_ptr<AsyncQueue<WebAuthOutcome>> open = m_open) {
        auto ending = open->next();
        const std::optional<WebAuthOutcome> outcome = co_await ending;
        co_return outcome.value_or(WebAuthOutcome{});
    }
    // A copy: QCoro moves from an lvalue given to co_return.
    co_return WebAuthOutcome(m_outcome);
}

void FakeWebAuthSession::cancel()
{
    m_outcome = WebAuthOutcome{.errorCode = WebAuthOutcome::cancelledByUser};
    if (const std::shared_ptr<AsyncQueue<WebAuthOutcome>> open = std::exchange(m_open, nullptr)) {
        open->push(m_outcome);
    }
}

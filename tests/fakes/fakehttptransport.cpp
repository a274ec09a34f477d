/*
 * Scripts an HTTP transport for tests. reply() and fail() queue answers in call order. Each queued
 * answer takes along the action and delay set through onNextSend() and delayNextAnswer() since the
 * previous queued answer. send() records every request and consumes the answers first in, first
 * out.
 */
#include "fakes/fakehttptransport.h"

#include "runtime/scheduler.h"

void FakeHttpTransport::reply(int status, QByteArray body)
{
    // std::exchange hands the pending action and delay to this answer and resets them, so they
    // apply to exactly one answer.
    m_script.push_back({HttpResponse{status, {}, std::move(body)}, std::exchange(m_pendingAction, {}),
                        std::exchange(m_pendingDelayScheduler, nullptr), std::exchange(m_pendingDelay, 0)});
}

void FakeHttpTransport::fail(TransportError::Kind kind)
{
    m_script.push_back({TransportError(kind, QStringLiteral("scripted failure")), std::exchange(m_pendingAction, {}),
                        std::exchange(m_pendingDelayScheduler, nullptr), std::exchange(m_pendingDelay, 0)});
}

void FakeHttpTransport::onNextSend(std::function<void()> action)
{
    m_pendingAction = std::move(action);
}

void FakeHttpTransport::delayNextAnswer(Scheduler &scheduler, double seconds)
{
    m_pendingDelayScheduler = &scheduler;
    m_pendingDelay = seconds;
}

QCoro::Task<HttpResponse> FakeHttpTransport::send(HttpRequest request)
{
    m_requests.append(std::move(request));
    if (m_script.empty()) {
        // The request is recorded before the throw, so pathOf still sees a request that found the
        // script empty.
        throw TransportError(TransportError::Kind::Other, QStringLiteral("no scripted answer left"));
    }
    Scripted next = std::move(m_script.front());
    m_script.pop_front();
    // The action runs as soon as the answer is taken, before any delay, so it sees the request
    // sent but not yet answered.
    if (next.action) {
        next.action();
    }
    if (next.delayScheduler != nullptr) {
        QCoro::Task<> waiting = next.delayScheduler->sleep(next.delay);
        co_await std::move(waiting);
    }
    if (const auto *failure = std::get_if<TransportError>(&next.answer)) {
        throw *failure;
    }
    co_return std::get<HttpResponse>(next.answer);
}

QByteArray FakeHttpTransport::pathOf(qsizetype index) const
{
    // Encodes the URL without scheme and authority, leaving the path and any query.
    return m_requests.at(index).url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
}

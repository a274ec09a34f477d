#pragma once

#include "platform/httptransport.h"
#include "platform/transporterror.h"

#include <QList>

class Scheduler;

#include <deque>
#include <functional>
#include <variant>

// Answers requests from a script, in order, and keeps every request it was sent.
class FakeHttpTransport : public HttpTransport
{
public:
    void reply(int status, QByteArray body = {});
    void fail(TransportError::Kind kind);
    // Runs `action` when the next scripted answer is taken, before it is delivered.
    void onNextSend(std::function<void()> action);
    // The next scripted answer arrives only once `scheduler`'s clock has moved on by `seconds` (a request in flight).
    void delayNextAnswer(Scheduler &scheduler, double seconds);

    QCoro::Task<HttpResponse> send(HttpRequest request) override;

    const QList<HttpRequest> &requests() const { return m_requests; }
    // "/path?query" of the n-th request, exactly as it goes on the wire.
    QByteArray pathOf(qsizetype index) const;

private:
    struct Scripted
    {
        std::variant<HttpResponse, TransportError> answer;
        std::function<void()> action;
        Scheduler *delayScheduler = nullptr;
        double delay = 0;
    };
    std::deque<Scripted> m_script;
    std::function<void()> m_pendingAction;
    Scheduler *m_pendingDelayScheduler = nullptr;
    double m_pendingDelay = 0;
    QList<HttpRequest> m_requests;
};

#pragma once

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <utility>

namespace detail {

// Suspends the awaiting task until `signal` of `sender` is emitted or `milliseconds` pass. However often the signal
// is emitted, the task is resumed once, on a later turn of the loop, and never after this awaiter is gone.
template <typename Sender>
class SignalOrTimeout
{
public:
    SignalOrTimeout(Sender *sender, void (Sender::*signal)(), qint64 milliseconds)
        : m_sender(sender)
        , m_signal(signal)
        , m_milliseconds(milliseconds)
    {}

    SignalOrTimeout(const SignalOrTimeout &) = delete;
    SignalOrTimeout &operator=(const SignalOrTimeout &) = delete;

    // Awaiting it suspends the task until the signal or the timeout.
    struct Awaiter
    {
        SignalOrTimeout &wait;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { wait.start(waiting); }
        void await_resume() const noexcept {}
    };

    Awaiter woken() { return {*this}; }

private:
    void start(std::coroutine_handle<> waiting)
    {
        m_waiting = waiting;
        QObject::connect(m_sender, m_signal, &m_context, [this] { wake(); });
        QTimer::singleShot(std::chrono::milliseconds(m_milliseconds), &m_context, [this] { wake(); });
    }

    void wake()
    {
        if (!m_waiting) {
            return;
        }
        QTimer::singleShot(0, &m_context, [waiting = std::exchange(m_waiting, {})] { waiting.resume(); });
    }

    Sender *m_sender;
    void (Sender::*m_signal)();
    qint64 m_milliseconds;
    QObject m_context; // the receiver of the connections; they end with it
    std::coroutine_handle<> m_waiting;
};

} // namespace detail

// Waits until `counter()` has moved past `count`, waking on `signal` of `sender`; false when `timeoutSeconds`
// passed first. The counters of the pasteboards (changes, fetches) are waited for this way.
template <typename Sender, typename Counter>
QCoro::Task<bool> waitForCount(Sender *sender, void (Sender::*signal)(), Counter counter, qint64 count,
                               double timeoutSeconds)
{
    const QDeadlineTimer deadline(std::chrono::milliseconds(qint64(std::max(timeoutSeconds, 0.0) * 1000.0)));
    while (counter() <= count) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            co_return false;
        }
        detail::SignalOrTimeout<Sender> moved(sender, signal, left);
        co_await moved.woken();
    }
    co_return true;
}

#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <coroutine>
#include <cstdint>
#include <optional>

// moc cannot parse the C++20 concepts that the coroutine headers pull in; it needs none of these declarations.
#ifndef Q_MOC_RUN
#include <QCoroTask>
#endif

struct xcb_connection_t;

// What the owner of a selection answered to one conversion request.
struct SelectionData
{
    enum class Status
    {
        Data,     // `type` and `data` hold the answer (an incremental transfer already put together)
        Refused,  // the owner has no such form, or nobody owns the selection
        TimedOut, // no complete answer before the deadline
        TooLarge, // the answer is longer than the caller accepts
        Failed,   // the answer could not be read
    };

    Status status = Status::Failed;
    std::uint32_t type = 0; // the X atom the owner gave as the data's type
    QByteArray data;
};

// A hidden window that receives selection transfers from other clients, one at a time: the owner's
// SelectionNotify and the property changes of an incremental (INCR) transfer, picked out of Qt's event stream on the
// main thread, so waiting never blocks the main loop. `connection` must be the application's own X connection (the
// one whose events Qt dispatches).
class X11SelectionTransfer : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // `property` names the property the answers are written to; `incrAtom` is the atom "INCR".
    X11SelectionTransfer(xcb_connection_t *connection, std::uint32_t property, std::uint32_t incrAtom);
    ~X11SelectionTransfer() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

#ifndef Q_MOC_RUN
    // Asks the owner of `selection` for `target` and collects the answer, following an incremental transfer.
    // Gives up at `deadline`, and as soon as the data exceeds `maxBytes`.
    QCoro::Task<SelectionData> fetch(std::uint32_t selection, std::uint32_t target, QDeadlineTimer deadline,
                                     qsizetype maxBytes);
#endif

private:
#ifndef Q_MOC_RUN
    QCoro::Task<std::optional<std::uint32_t>> answer(QDeadlineTimer deadline);
    QCoro::Task<bool> nextIncrement(QDeadlineTimer deadline);
    QCoro::Task<bool> waitForEvent(QDeadlineTimer deadline);
#endif

    struct EventAwaiter
    {
        X11SelectionTransfer &transfer;
        qint64 milliseconds;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting);
        bool await_resume() const noexcept { return !transfer.m_timedOut; }
    };

    void wake(bool timedOut);
    void eventArrived();

    xcb_connection_t *m_connection;
    std::uint32_t m_property;
    std::uint32_t m_window;
    std::uint32_t m_incrAtom;
    // The property the owner named in its SelectionNotify (none when it refused), once it has answered.
    std::optional<std::uint32_t> m_answer;
    int m_newValues = 0;
    std::coroutine_handle<> m_waiting;
    QTimer m_deadline;
    bool m_timedOut = false;
};

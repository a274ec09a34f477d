#include "platform/linux/x11/x11selectiontransfer.h"

#include "platform/linux/x11/xcbreply.h"
#include "runtime/logger.h"

#include <QCoreApplication>

#include <cstring>
#include <utility>
#include <xcb/xcb.h>

namespace {

struct Property
{
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray data;
};

// Reads and deletes `property` of `window`; none when the server gave no reply.
std::optional<Property> takeProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
        nullptr));
    if (!reply) {
        return std::nullopt;
    }
    return Property{reply->type, QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                            xcb_get_property_value_length(reply.get()))};
}

SelectionData withStatus(SelectionData::Status status)
{
    SelectionData result;
    result.status = status;
    return result;
}

} // namespace

X11SelectionTransfer::X11SelectionTransfer(xcb_connection_t *connection, std::uint32_t property, std::uint32_t incrAtom)
    : m_connection(connection)
    , m_property(property)
    , m_window(xcb_generate_id(connection))
    , m_incrAtom(incrAtom)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      values);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { wake(true); });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11SelectionTransfer::~X11SelectionTransfer()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    xcb_destroy_window(m_connection, m_window);
    xcb_flush(m_connection);
}

bool X11SelectionTransfer::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_SELECTION_NOTIFY: {
        const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
        if (notify->requestor != m_window) {
            return false;
        }
        m_answer = notify->property;
        m_newValues = 0; // the property writes before the answer are not increments
        eventArrived();
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (change->window != m_window) {
            return false;
        }
        if (change->atom == m_property && change->state == XCB_PROPERTY_NEW_VALUE) {
            ++m_newValues;
            eventArrived();
        }
        return true;
    }
    default:
        return false;
    }
}

QCoro::Task<SelectionData> X11SelectionTransfer::fetch(std::uint32_t selection, std::uint32_t target,
                                                       QDeadlineTimer deadline, qsizetype maxBytes)
{
    using Status = SelectionData::Status;
    m_answer.reset();
    xcb_convert_selection(m_connection, m_window, selection, target, m_property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    QCoro::Task<std::optional<std::uint32_t>> waiting = answer(deadline);
    const std::optional<std::uint32_t> property = co_await std::move(waiting);
    if (!property) {
        co_return withStatus(Status::TimedOut);
    }
    if (*property == XCB_NONE) {
        co_return withStatus(Status::Refused);
    }
    std::optional<Property> first = takeProperty(m_connection, m_window, *property);
    if (!first) {
        co_return withStatus(Status::Failed);
    }
    SelectionData result;
    result.status = Status::Data;
    result.type = first->type;
    if (first->type != m_incrAtom) {
        if (first->data.size() > maxBytes) {
            co_return withStatus(Status::TooLarge);
        }
        result.data = std::move(first->data);
        co_return result;
    }
    // An incremental transfer: the owner writes the next piece each time the property was deleted, and ends with
    // an empty one. Its first value is a lower bound of the whole size.
    quint32 announced = 0;
    if (first->data.size() >= qsizetype(sizeof announced)) {
        std::memcpy(&announced, first->data.constData(), sizeof announced);
    }
    if (qsizetype(announced) > maxBytes) {
        co_return withStatus(Status::TooLarge);
    }
    result.type = target;
    while (true) {
        QCoro::Task<bool> increment = nextIncrement(deadline);
        if (!co_await std::move(increment)) {
            Log::line(u"X11SelectionTransfer",
                      QStringLiteral("An incremental selection transfer did not finish in time"));
            co_return withStatus(Status::TimedOut);
        }
        std::optional<Property> chunk = takeProperty(m_connection, m_window, *property);
        if (!chunk) {
            co_return withStatus(Status::Failed);
        }
        if (chunk->data.isEmpty()) {
            co_return result;
        }
        if (result.data.size() + chunk->data.size() > maxBytes) {
            co_return withStatus(Status::TooLarge);
        }
        result.type = chunk->type;
        result.data += chunk->data;
    }
}

// The property the owner's answer names (none when it refused); nothing when `deadline` passed first.
QCoro::Task<std::optional<std::uint32_t>> X11SelectionTransfer::answer(QDeadlineTimer deadline)
{
    while (!m_answer) {
        QCoro::Task<bool> waiting = waitForEvent(deadline);
        if (!co_await std::move(waiting)) {
            co_return std::nullopt;
        }
    }
    co_return m_answer;
}

// Waits for the next increment of an incremental transfer; false when `deadline` passed first.
QCoro::Task<bool> X11SelectionTransfer::nextIncrement(QDeadlineTimer deadline)
{
    while (m_newValues == 0) {
        QCoro::Task<bool> waiting = waitForEvent(deadline);
        if (!co_await std::move(waiting)) {
            co_return false;
        }
    }
    --m_newValues;
    co_return true;
}

// Suspends the calling task until the next event of this transfer or `deadline`; false on the deadline.
QCoro::Task<bool> X11SelectionTransfer::waitForEvent(QDeadlineTimer deadline)
{
    const qint64 remaining = deadline.remainingTime();
    if (remaining <= 0) {
        co_return false;
    }
    EventAwaiter awaiter{*this, remaining};
    const bool arrived = co_await awaiter;
    co_return arrived;
}

void X11SelectionTransfer::EventAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    transfer.m_waiting = waiting;
    transfer.m_deadline.start(int(milliseconds));
}

// Resumes the waiting task, if any. Called from the event loop, never from inside the event filter, so the task
// may end and destroy this object.
void X11SelectionTransfer::wake(bool timedOut)
{
    if (!m_waiting) {
        return;
    }
    m_deadline.stop();
    m_timedOut = timedOut;
    std::exchange(m_waiting, {}).resume();
}

void X11SelectionTransfer::eventArrived()
{
    QMetaObject::invokeMethod(
        this, [this] { wake(false); }, Qt::QueuedConnection);
}

/*
 * Wraps a QQuickView as an ApplicationWindow. The view is held through a QPointer, so once the
 * view is destroyed every accessor returns an empty value or does nothing. An event filter
 * installed at construction calls the close observers on each Close event and never consumes the
 * event. activateWindow combines Qt's show, raise and requestActivate with a raw
 * _NET_ACTIVE_WINDOW message sent over the application's xcb connection.
 */
#include "platform/linux/desktop/quickapplicationwindow.h"

#include <QGuiApplication>
#include <QQuickView>

#include <xcb/xcb.h>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // This is a blocking round trip. With only_if_exists 0, a missing atom is created; a failed
    // reply leaves XCB_ATOM_NONE, and free(nullptr) is harmless.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr) {
        atom = reply->atom;
    }
    free(reply);
    return atom;
}

// _NET_ACTIVE_WINDOW with the source indication of a pager (2): window managers honour it even when another
// program has the focus, where a request of the application itself (1) may only mark the window as urgent.
void requestActivationAsPager(QWindow *window)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 != nullptr ? x11->connection() : nullptr;
    // Returns quietly off X11 (no native interface or connection) or when the window has no
    // screen.
    if (connection == nullptr || window->screen() == nullptr) {
        return;
    }
    const xcb_atom_t activeWindow = internAtom(connection, "_NET_ACTIVE_WINDOW");
    // The first root of the setup receives the message.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (activeWindow == XCB_ATOM_NONE || screen == nullptr) {
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = activeWindow;
    message.data.data32[0] = 2;
    // Slot 1 is the timestamp; slot 2, the requester's current window, stays 0 from the
    // value-initialisation.
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks so that the window manager, which selects
    // redirect on the root, receives it.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // Flushes so the request leaves now rather than waiting in the output buffer.
    xcb_flush(connection);
}

} // namespace

void activateWindow(QWindow *window)
{
    window->show();
    window->raise();
    window->requestActivate();
    requestActivationAsPager(window);
}

QuickApplicationWindow::QuickApplicationWindow(QQuickView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    m_view->installEventFilter(this);
}

QString QuickApplicationWindow::identifier() const
{
    return m_view ? m_view->objectName() : QString();
}

QString QuickApplicationWindow::title() const
{
    return m_view ? m_view->title() : QString();
}

bool QuickApplicationWindow::isVisible() const
{
    return m_view && m_view->isVisible();
}

bool QuickApplicationWindow::isTitled() const
{
    // Frameless windows and popup-type windows count as untitled.
    return m_view && !m_view->flags().testFlag(Qt::FramelessWindowHint) &&
           (m_view->flags() & Qt::WindowType_Mask) != Qt::Popup;
}

void QuickApplicationWindow::makeKeyAndOrderFront()
{
    if (m_view) {
        activateWindow(m_view);
    }
}

void QuickApplicationWindow::orderFrontRegardless()
{
    // Shows and raises without asking for keyboard focus, unlike makeKeyAndOrderFront.
    if (m_view) {
        m_view->show();
        m_view->raise();
    }
}

void QuickApplicationWindow::orderOut()
{
    if (m_view) {
        m_view->hide();
    }
}

void QuickApplicationWindow::addWillCloseObserver(std::function<void()> observer)
{
    m_closeObservers.append(std::move(observer));
}

bool QuickApplicationWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Close) {
        // Iterates over a copy, so an observer that adds another observer does not disturb the
        // loop; the new one runs from the next Close. Observers run on every Close event, so they
        // can run more than once.
        const QList<std::function<void()>> observers = m_closeObservers;
        for (const std::function<void()> &observer : observers) {
            observer();
        }
    }
    return false;
}

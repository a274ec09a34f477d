/*
 * Counts other clients' requests for the data this process holds on CLIPBOARD or PRIMARY, by
 * watching Qt's native event stream. The constructor interns the clipboard atom and the three
 * targets to skip, then installs the filter; the destructor removes it. The filter never consumes
 * an event, so Qt still answers every request.
 */
#include "platform/linux/x11/x11clipboardrequests.h"

#include "platform/linux/x11/x11atoms.h"

#include <QCoreApplication>

#include <algorithm>
#include <xcb/xcb.h>

X11ClipboardRequests::X11ClipboardRequests(xcb_connection_t *connection, const QByteArray &ignoredType, QObject *parent)
    : QObject(parent)
{
    // Without a usable connection the filter is never installed and the count stays 0.
    if (!connection || xcb_connection_has_error(connection)) {
        return;
    }
    m_clipboard = internAtom(connection, "CLIPBOARD");
    m_ignored[0] = internAtom(connection, "TARGETS");
    m_ignored[1] = internAtom(connection, "TIMESTAMP");
    m_ignored[2] = internAtom(connection, ignoredType.constData());
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ClipboardRequests::~X11ClipboardRequests()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool X11ClipboardRequests::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit marks events delivered through SendEvent; masking it lets those count as well.
    if ((event->response_type & ~0x80) != XCB_SELECTION_REQUEST) {
        return false;
    }
    const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
    const bool ours =
        request->selection == XCB_ATOM_PRIMARY || (m_clipboard != XCB_ATOM_NONE && request->selection == m_clipboard);
    if (ours && std::find(std::begin(m_ignored), std::end(m_ignored), request->target) == std::end(m_ignored)) {
        ++m_count;
        // Qt answers the request once this filter has returned; whoever waits hears of it on a later turn.
        QMetaObject::invokeMethod(this, &X11ClipboardRequests::requested, Qt::QueuedConnection);
    }
    return false;
}

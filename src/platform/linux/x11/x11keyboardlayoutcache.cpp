#include "platform/linux/x11/x11keyboardlayoutcache.h"

#include "platform/linux/x11/xcbreply.h"
#include "runtime/logger.h"

#include <xcb/xcb.h>

X11KeyboardLayoutCache::X11KeyboardLayoutCache(xcb_connection_t *connection)
    : m_connection(connection)
{
    if (!m_connection) {
        return;
    }
    m_watch = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_watch)) {
        Log::line(u"X11KeyboardLayoutCache",
                  QStringLiteral("No connection to watch the keyboard map; it is read for every keystroke"));
        xcb_disconnect(m_watch);
        m_watch = nullptr;
    }
}

X11KeyboardLayoutCache::~X11KeyboardLayoutCache()
{
    if (m_watch) {
        xcb_disconnect(m_watch);
    }
}

X11KeyboardLayout X11KeyboardLayoutCache::current()
{
    if (!m_connection) {
        return {};
    }
    // The check comes first: a change between it and the reading is seen by the next use.
    if (mapChanged() || !m_layout || m_layout->isEmpty()) {
        m_layout = X11KeyboardLayout::current(m_connection);
        return *m_layout;
    }
    return m_layout->withActiveGroup(m_connection);
}

bool X11KeyboardLayoutCache::mapChanged()
{
    if (!m_watch || xcb_connection_has_error(m_watch)) {
        return true;
    }
    // The server sends a connection its events and replies in order: once this reply is in, every notification of
    // a change the server made before it has been read into the connection's queue.
    const XcbReply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(m_watch, xcb_get_input_focus(m_watch), nullptr));
    bool changed = !sync;
    for (XcbReply<xcb_generic_event_t> event(xcb_poll_for_queued_event(m_watch)); event;
         event.reset(xcb_poll_for_queued_event(m_watch))) {
        if ((event->response_type & ~0x80) == XCB_MAPPING_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_mapping_notify_event_t *>(event.get());
            changed = changed || notify->request != XCB_MAPPING_POINTER;
        }
    }
    return changed;
}

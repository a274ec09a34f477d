#include "platform/linux/x11/x11activewindow.h"

#include "platform/linux/x11/x11atoms.h"
#include "platform/linux/x11/xcbreply.h"

#include <xcb/xcb.h>

namespace {

xcb_window_t rootWindow(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The _NET_ACTIVE_WINDOW atom, asked of the server once per connection (an atom lives as long as its server).
xcb_atom_t activeWindowAtom(xcb_connection_t *connection)
{
    static xcb_connection_t *askedOn = nullptr;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (askedOn != connection || atom == XCB_ATOM_NONE) {
        atom = internAtom(connection, "_NET_ACTIVE_WINDOW");
        askedOn = connection;
    }
    return atom;
}

// The window the window manager calls active, or XCB_NONE when there is no such window manager or no active window.
xcb_window_t announcedWindow(const XcbReply<xcb_get_property_reply_t> &reply)
{
    if (reply && reply->type == XCB_ATOM_WINDOW &&
        xcb_get_property_value_length(reply.get()) >= int(sizeof(xcb_window_t))) {
        return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    }
    return XCB_NONE;
}

// The centre of `window` in the root window's coordinates: its size and its origin in the root are asked in one
// round trip.
std::optional<QPoint> centreInRoot(xcb_connection_t *connection, xcb_window_t window, xcb_window_t root)
{
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, window);
    const xcb_translate_coordinates_cookie_t originCookie = xcb_translate_coordinates(connection, window, root, 0, 0);
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    const XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, originCookie, nullptr));
    if (!geometry || !origin) {
        return std::nullopt; // the window is gone
    }
    return QPoint(origin->dst_x + geometry->width / 2, origin->dst_y + geometry->height / 2);
}

} // namespace

std::uint32_t activeWindow(xcb_connection_t *connection)
{
    return ActiveWindowQuery(connection).window();
}

ActiveWindowQuery::ActiveWindowQuery(xcb_connection_t *connection)
    : m_connection(connection)
{
    if (!connection || xcb_connection_has_error(connection)) {
        return;
    }
    // Both answers are asked at once; the focus serves when no window manager announces an active window.
    const xcb_atom_t property = activeWindowAtom(connection);
    if (property != XCB_ATOM_NONE) {
        m_announcedSequence =
            xcb_get_property(connection, 0, rootWindow(connection), property, XCB_ATOM_WINDOW, 0, 1).sequence;
    }
    m_focusSequence = xcb_get_input_focus(connection).sequence;
}

ActiveWindowQuery::~ActiveWindowQuery()
{
    for (const std::optional<unsigned int> &sequence : {m_announcedSequence, m_focusSequence}) {
        if (sequence) {
            xcb_discard_reply(m_connection, *sequence);
        }
    }
}

std::uint32_t ActiveWindowQuery::window()
{
    if (!m_focusSequence) {
        return XCB_NONE;
    }
    const XcbReply<xcb_get_property_reply_t> announced(
        m_announcedSequence ? xcb_get_property_reply(m_connection, {*m_announcedSequence}, nullptr) : nullptr);
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, {*m_focusSequence}, nullptr));
    m_announcedSequence.reset();
    m_focusSequence.reset();
    xcb_window_t window = announcedWindow(announced);
    if (window == XCB_NONE && focus && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
        window = focus->focus;
    }
    return window == rootWindow(m_connection) ? XCB_NONE : window;
}

std::optional<QPoint> activeWindowCentre(xcb_connection_t *connection)
{
    const xcb_window_t window = activeWindow(connection);
    if (window == XCB_NONE) {
        return std::nullopt;
    }
    return centreInRoot(connection, window, rootWindow(connection));
}

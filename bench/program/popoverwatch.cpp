/*
 * Watches, on its own XCB connection, the top-level windows the program maps and unmaps, and
 * drives the pointer through XTest. The constructor subscribes to the root's substructure
 * notifications, so map and unmap events queue on the connection until waitForPopover drains them.
 * isPopover recognises the popover by its exact size and remembers its window in m_popover, which
 * the unmap wait, pixels and popoverFrame then use. trayIcon searches the window tree. When
 * connecting fails, m_connection stays null and usable() reports false.
 */
#include "popoverwatch.h"

#include "child.h"

#include <cstdlib>
#include <xcb/xtest.h>

// The returned Child holds the tray process, so the caller keeps the tray alive for as long as it
// keeps the pointer.
std::unique_ptr<Child> startXEmbedTray()
{
    auto tray = std::make_unique<Child>(
        QStringLiteral("trayer"),
        QStringList{QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                    QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                    QStringLiteral("32"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
                    QStringLiteral("--transparent"), QStringLiteral("false")});
    // Gives the tray time to come up before the program starts and looks for a tray to embed into.
    pump(500);
    return tray;
}

PopoverWatch::PopoverWatch(QSize popoverSize)
    : m_popoverSize(popoverSize)
{
    // With null arguments xcb_connect uses DISPLAY and its default screen; it returns a connection
    // object even on failure, which must still be disconnected.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // SubstructureNotify on the root delivers MapNotify and UnmapNotify for the root's direct
    // children, the top-level windows; without it waitForPopover would never see an event.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // Sends the subscription now, so it is in force before the first click and no early map is
    // missed.
    xcb_flush(m_connection);
}

PopoverWatch::~PopoverWatch()
{
    if (m_connection != nullptr) {
        xcb_disconnect(m_connection);
    }
}

void PopoverWatch::click(QPoint point)
{
    // For a motion event, detail 0 makes the coordinates absolute on the root; both are narrowed
    // to 16 bits.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<int16_t>(point.x()),
                        static_cast<int16_t>(point.y()), 0);
    // Press and release of button 1 follow at once; only motion uses a window and coordinates, so
    // these pass none.
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // No reply is awaited, so without the flush the fake input could sit in the output buffer.
    xcb_flush(m_connection);
}

std::optional<QRect> PopoverWatch::trayIcon()
{
    // Starting at depth 0 keeps the root's own children from matching, since a match needs depth >
    // 0.
    return findIcon(m_root, 0);
}

std::optional<QRect> PopoverWatch::findIcon(xcb_window_t window, int depth)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
    if (tree == nullptr) {
        return std::nullopt;
    }
    std::optional<QRect> found;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    // Children come in stacking order, bottom to top; the search is depth first and stops at the
    // first match.
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        // Reads up to 64 units of 32 bits (256 bytes) of WM_CLASS and compares only its first 13
        // bytes, the start of the instance name, so the check is a prefix match.
        xcb_get_property_reply_t *wmClass = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
            nullptr);
        const bool ours =
            wmClass != nullptr && xcb_get_property_value_length(wmClass) > 0 &&
            qstrncmp(static_cast<const char *>(xcb_get_property_value(wmClass)), "lumora-prompt", 13) == 0;
        free(wmClass);
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
        // A match must be at least two levels below the root and between 9 and 48 pixels on each
        // side; a 24x24 icon qualifies, a 500x520 popover does not.
        if (ours && depth > 0 && geometry != nullptr && geometry->width > 8 && geometry->width <= 48 &&
            geometry->height > 8 && geometry->height <= 48) {
            // Geometry is relative to the parent (the tray after embedding), so the window's
            // origin is translated into root coordinates.
            xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, children[i], m_root, 0, 0), nullptr);
            if (place != nullptr) {
                found = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
            }
            free(place);
        }
        free(geometry);
        // Calls recurse while depth < 4, so windows up to five levels below the root are examined
        // but the fifth level is never descended into.
        if (!found && depth < 4) {
            found = findIcon(children[i], depth + 1);
        }
    }
    // Freed only after the loop, because `children` points into this reply.
    free(tree);
    return found;
}

bool PopoverWatch::isPopover(xcb_window_t window)
{
    if (window == m_popover) {
        return true;
    }
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    // Exact size match: every matching window replaces m_popover, so any other window of the same
    // size is taken for the popover.
    const bool matches =
        geometry != nullptr && geometry->width == m_popoverSize.width() && geometry->height == m_popoverSize.height();
    free(geometry);
    if (matches) {
        m_popover = window;
    }
    return matches;
}

bool PopoverWatch::waitForPopover(bool mapped, int milliseconds)
{
    bool seen = false;
    waitUntil(
        [&] {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                // Masking with 0x7f clears the bit the server sets on events sent through
                // SendEvent.
                const uint8_t type = event->response_type & 0x7f;
                if (mapped && type == XCB_MAP_NOTIFY) {
                    seen = seen || isPopover(reinterpret_cast<xcb_map_notify_event_t *>(event)->window);
                } else if (!mapped && type == XCB_UNMAP_NOTIFY) {
                    // Before any popover has been recognised m_popover is XCB_NONE, which no
                    // unmapped window equals, so the unmap wait then times out.
                    seen = seen || reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window == m_popover;
                }
                // Every queued event is consumed and freed, including those of other windows,
                // which are dropped.
                free(event);
            }
            return seen;
        },
        milliseconds);
    return seen;
}

QByteArray PopoverWatch::pixels(QRect area)
{
    // Area coordinates are relative to the popover window, with all planes requested; if the
    // window is not viewable or not known, the request fails and the reply is null.
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_popover, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0U),
        nullptr);
    if (image == nullptr) {
        return {};
    }
    // The data lives inside the reply, so it is copied before the reply is freed.
    const QByteArray data(reinterpret_cast<const char *>(xcb_get_image_data(image)), xcb_get_image_data_length(image));
    free(image);
    return data;
}

std::optional<QRect> PopoverWatch::popoverFrame()
{
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_popover), nullptr);
    // Null when no popover was recognised or its window no longer exists.
    if (geometry == nullptr) {
        return std::nullopt;
    }
    xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, m_popover, m_root, 0, 0), nullptr);
    std::optional<QRect> frame;
    if (place != nullptr) {
        frame = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
    }
    free(place);
    free(geometry);
    return frame;
}

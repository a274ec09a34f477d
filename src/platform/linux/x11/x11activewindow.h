#pragma once

#include <QPoint>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// The window the user works in: the window manager's active window (_NET_ACTIVE_WINDOW) when it announces one,
// otherwise the window holding the keyboard focus. XCB_NONE (0) without a connection or when no window is active
// or focused.
std::uint32_t activeWindow(xcb_connection_t *connection);

// The centre of activeWindow() in the root window's (native) pixels; none when there is no such window.
std::optional<QPoint> activeWindowCentre(xcb_connection_t *connection);

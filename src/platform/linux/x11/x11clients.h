#pragma once

#include <QtGlobal>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// The X client (program connection) that created a window, as the X-Resource extension reports it.
struct X11Client
{
    std::uint32_t resourceBase = 0;  // identifies the client: equal for every window of one connection
    std::optional<qint64> processId; // known for clients on this machine

    bool sameClientAs(const X11Client &other) const { return resourceBase == other.resourceBase; }
};

// The client of `window`; none when the server lacks the X-Resource extension or the window is gone.
std::optional<X11Client> x11ClientOf(xcb_connection_t *connection, std::uint32_t window);

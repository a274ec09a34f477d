#pragma once

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

// The X client (program connection) that created a window, as the X-Resource extension reports it.
struct X11Client
{
    std::uint32_t resourceBase = 0;  // identifies the client: equal for every window of one connection
    std::optional<qint64> processId; // known for clients on this machine

    bool sameClientAs(const X11Client &other) const { return resourceBase == other.resourceBase; }
};

// The client of `window`; none when the server lacks the X-Resource extension or the window's client is gone.
std::optional<X11Client> x11ClientOf(xcb_connection_t *connection, std::uint32_t window);
// The clients of `windows`, asked in one round trip, in the same order; none for XCB_NONE and where x11ClientOf
// gives none.
std::vector<std::optional<X11Client>> x11ClientsOf(xcb_connection_t *connection,
                                                   const std::vector<std::uint32_t> &windows);

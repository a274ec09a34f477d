#pragma once

#include "platform/linux/x11/x11keyboardlayout.h"

#include <optional>

struct xcb_connection_t;

// The X server's keyboard map, read once and read again only after the server announced a change to it, with the
// active group asked for on every use. Reading the whole map through XKB takes several round trips (milliseconds);
// a program that posts keystrokes needs the map for each one.
//
// Changes arrive as core MappingNotify events on a connection of this object's own that does not use XKB: the server
// sends them to such clients for every change of the keyboard map (xmodmap, setxkbmap, another keyboard). Each use
// makes a round trip on that connection first, so a change the server made before the call is always seen. Without
// that connection (no DISPLAY) the map is read for every use.
class X11KeyboardLayoutCache
{
public:
    // `connection` is the connection the map and the group are read on (the application's own); null gives empty
    // layouts. The watching connection goes to the same display, the one DISPLAY names.
    explicit X11KeyboardLayoutCache(xcb_connection_t *connection);
    ~X11KeyboardLayoutCache();
    X11KeyboardLayoutCache(const X11KeyboardLayoutCache &) = delete;
    X11KeyboardLayoutCache &operator=(const X11KeyboardLayoutCache &) = delete;

    X11KeyboardLayout current();

private:
    // Whether a MappingNotify of the keyboard arrived since the last call; true when the watch is broken.
    bool mapChanged();

    xcb_connection_t *m_connection;
    xcb_connection_t *m_watch = nullptr;
    std::optional<X11KeyboardLayout> m_layout;
};

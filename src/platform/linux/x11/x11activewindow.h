#pragma once

#include <QPoint>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// The window the user works in: the window manager's active window (_NET_ACTIVE_WINDOW) when it announces one,
// otherwise the window holding the keyboard focus. XCB_NONE (0) without a connection or when no window is active
// or focused.
std::uint32_t activeWindow(xcb_connection_t *connection);

// activeWindow() in two halves, so that other requests can share its round trip: made, it sends its requests;
// window() waits for their answers.
class ActiveWindowQuery
{
public:
    explicit ActiveWindowQuery(xcb_connection_t *connection);
    ~ActiveWindowQuery();
    ActiveWindowQuery(const ActiveWindowQuery &) = delete;
    ActiveWindowQuery &operator=(const ActiveWindowQuery &) = delete;

    // Once only.
    std::uint32_t window();

private:
    xcb_connection_t *m_connection;
    std::optional<unsigned int> m_announcedSequence;
    std::optional<unsigned int> m_focusSequence;
};

// The centre of activeWindow() in the root window's (native) pixels; none when there is no such window.
std::optional<QPoint> activeWindowCentre(xcb_connection_t *connection);

#pragma once

class WaylandConnection;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// A virtual keyboard (with the default layout's full keymap) that gives the headless seat a keyboard while it
// lives: without one, windows never receive the keyboard focus, and a window without it may not set the primary
// selection. It presses no keys.
class TestKeyboard
{
public:
    // `connection` must outlive this object.
    explicit TestKeyboard(WaylandConnection &connection);
    ~TestKeyboard();
    TestKeyboard(const TestKeyboard &) = delete;
    TestKeyboard &operator=(const TestKeyboard &) = delete;

    // Whether the compositor took the keyboard.
    bool isReady() const { return m_ready; }

private:
    WaylandConnection &m_connection;
    wl_seat *m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1 *m_manager = nullptr;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    bool m_ready = false;
};

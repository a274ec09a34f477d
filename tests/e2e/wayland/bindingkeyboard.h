#pragma once

#include <QList>

#include <memory>

class WaylandConnection;
struct wl_seat;
struct xkb_keymap;
struct zwp_virtual_keyboard_v1;

// The test's own keyboard on the compositor's seat: a virtual keyboard with the full default keymap that lives as
// long as the test, so the compositor sees its key presses like a person's (its key bindings fire).
class BindingKeyboard
{
public:
    // Linux input key codes of the keys the tests press.
    static constexpr int leftControl = 29;
    static constexpr int leftShift = 42;
    static constexpr int keyI = 23;
    static constexpr int keyU = 22;

    // None when the compositor offers no virtual keyboard.
    static std::unique_ptr<BindingKeyboard> create(WaylandConnection &connection);
    ~BindingKeyboard();

    // Presses the keys in order, then lets them go in reverse order; Ctrl and Shift also set their modifiers.
    void press(const QList<int> &keys);

private:
    BindingKeyboard(WaylandConnection &connection, wl_seat *seat, zwp_virtual_keyboard_v1 *keyboard,
                    xkb_keymap *keymap);
    void send(int key, bool down);

    WaylandConnection &m_connection;
    wl_seat *m_seat;
    zwp_virtual_keyboard_v1 *m_keyboard;
    xkb_keymap *m_keymap;
    unsigned m_modifiers = 0;
    unsigned m_time = 0;
};

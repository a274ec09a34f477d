#pragma once

#include "platform/keyboardevents.h"

#include <QByteArray>

#include <memory>

class WaylandConnection;
class WaylandSeatKeymap;
class XkbKeymap;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// Synthetic keystrokes through one virtual keyboard (zwp_virtual_keyboard_v1) that lives as long as this object: a
// keyboard made for each keystroke loses its first key and moves the focus when it goes away.
//
// The keyboard carries the user's full keymap: the one the compositor announced last for the seat's keyboard,
// handed over again before a keystroke whenever it changed, or, while the seat has no other keyboard, the keymap of
// the configured layout (WaylandSeatKeymap). GTK programs ignore shortcuts typed through a keymap that has only the
// few keys needed.
//
// Held modifiers: the compositor keeps one modifier state per keyboard and gives the focused program the state of
// the keyboard that sent the key. This keyboard sets its own state to exactly the posted modifiers (and the group of
// the key) before the key and clears it after, so modifiers the user still holds on the real keyboard from the
// shortcut do not mix in and no wait is needed; the real keyboard's state returns with its next event.
//
// The key is looked up in the group last reported active, then in the other groups: with a second layout active
// whose keys have no Latin letters, Ctrl+V is sent in the group that has V.
class WaylandVirtualKeyboard : public KeyboardEvents
{
public:
    // Makes the virtual keyboard and gives it its keymap; blocks on the compositor, so only at start-up. Null when
    // the compositor offers no virtual keyboards or no seat. `connection` must outlive the result.
    static std::unique_ptr<WaylandVirtualKeyboard> create(WaylandConnection &connection);
    ~WaylandVirtualKeyboard() override;

    QCoro::Task<bool> postKeystroke(int keyCode, quint64 flags) override;

private:
    WaylandVirtualKeyboard(WaylandConnection &connection, std::unique_ptr<WaylandSeatKeymap> seat,
                           zwp_virtual_keyboard_manager_v1 *manager);
    // The seat's current keymap, handed to the compositor first when the keyboard does not carry it yet.
    const XkbKeymap *currentKeymap();

    WaylandConnection &m_connection;
    std::unique_ptr<WaylandSeatKeymap> m_seat;
    zwp_virtual_keyboard_manager_v1 *m_manager = nullptr;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    QByteArray m_uploadedText;
};

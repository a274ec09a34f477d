#pragma once

#include "platform/keyboardevents.h"

#include <QString>

#include <memory>

class WaylandConnection;

// The way to send keystrokes that the compositor allows this program: its own virtual keyboard where offered
// (wlroots compositors such as sway), else KDE's fake-input (KWin, with the desktop entry's grant), else none.
struct WaylandKeystrokes
{
    // Null when the compositor allows neither.
    std::unique_ptr<KeyboardEvents> keyboard;
    // Empty with a keyboard; otherwise one sentence for the user saying what the compositor lacks.
    QString missing;

    // Blocks on the compositor, so only at start-up. `connection` must outlive the keyboard.
    static WaylandKeystrokes choose(WaylandConnection &connection);
};

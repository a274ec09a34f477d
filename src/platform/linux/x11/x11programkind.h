#pragma once

#include "platform/accessibility.h"

#include <QByteArray>

#include <cstdint>

struct xcb_connection_t;

// The kind of program whose window has WM_CLASS `instance` and `windowClass`: the common terminal emulators are
// known by either name, case-insensitively (GNOME Terminal, Konsole, Xfce Terminal, Tilix, Terminator, Alacritty,
// kitty, WezTerm and st copy and paste with Ctrl+Shift+C/V; xterm and URxvt paste PRIMARY with Shift+Insert).
FocusedProgramKind programKindOfWindowClass(const QByteArray &instance, const QByteArray &windowClass);

// The kind of the program that owns `window`, from the WM_CLASS of that window or of its nearest ancestor that has
// one; Ordinary when none has.
FocusedProgramKind programKindOfWindow(xcb_connection_t *connection, std::uint32_t window);

#pragma once

#include "platform/accessibility.h"

#include <QString>

// The kind of program whose top-level window has the Wayland app id `appId`, compared case-insensitively: the
// common terminal emulators (GNOME Terminal and Console, Konsole, Xfce Terminal, Tilix, Terminator, Alacritty, kitty,
// WezTerm, foot, Ptyxis, Black Box, st) copy and paste with Ctrl+Shift+C/V; xterm and URxvt (under XWayland, known
// by their window class) paste the primary selection with Shift+Insert. Ordinary for any other, or no, app id.
FocusedProgramKind programKindOfAppId(const QString &appId);

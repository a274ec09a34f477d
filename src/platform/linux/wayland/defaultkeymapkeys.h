#pragma once

#include <QtGlobal>

#include <optional>

// The keys of a Wayland session's key events as the program's shortcuts number them. The compositor gives each
// client only its own keymap, and the shortcut recorder sees xkb key codes; the layout the environment names
// (XKB_DEFAULT_LAYOUT, else the system's default) tells which key that is.
namespace DefaultKeymapKeys {

// The virtual key code (macOS numbering) of the key with xkb key code `xkbKey`; none for a key without one.
std::optional<int> keyCode(quint32 xkbKey);

} // namespace DefaultKeymapKeys

#pragma once

#include <QtGlobal>

#include <optional>

// The key numbering of the program's shortcuts and keystrokes, which is macOS's (its virtual key codes for the ANSI
// keyboard and its event modifier flags), translated to keysyms, which X11 and xkbcommon (Wayland) share. Covers the
// letters, the digits, the punctuation keys of the main block, Return, Tab, Space, Backspace, Escape, the arrows,
// Home/End/Page Up/Page Down, Insert, forward Delete, F1 to F12 and a few keypad keys (Enter, decimal point, + - * /);
// other codes have no translation.
class MacVirtualKeys
{
public:
    static constexpr quint64 commandMask = 0x100000;
    static constexpr quint64 shiftMask = 0x20000;
    static constexpr quint64 controlMask = 0x40000;
    static constexpr quint64 optionMask = 0x80000;

    // The X keysym of the key with the virtual key code `keyCode` (the unshifted symbol, so 8 is `c`); none when
    // unknown.
    static std::optional<quint32> keysym(int keyCode);
    // The virtual key code of the key whose unshifted symbol is `keysym` (the reverse of keysym()); an upper-case
    // letter counts as its key. None for a symbol without a code.
    static std::optional<int> keyCode(quint32 keysym);
    // The X core modifier mask for the modifier flags `modifiers`: Command and Control give Control, Shift gives Shift,
    // Option gives Mod1 (Alt). Bits outside these four are ignored.
    static quint16 x11Modifiers(quint64 modifiers);
};

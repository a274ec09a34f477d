#pragma once

#include "platform/globalshortcuts.h"

#include <QProcessEnvironment>
#include <QString>

// Where the desktop does not let programs register shortcuts, the user binds a key to the program's command-line
// action (`lumora-prompt --improve`) in the desktop's own settings. This tells which desktop runs and writes the
// binding the way that desktop takes it.
namespace KeyBindingInstructions {

enum class Desktop
{
    Registers, // the program registers its shortcuts itself (X11, KDE Plasma): nothing to bind
    Sway,
    Hyprland,
    River,
    Gnome,
    OtherWayland, // a compositor whose bindings this program cannot write out
};

// The desktop of `environment`: the compositor's own variables first (SWAYSOCK, HYPRLAND_INSTANCE_SIGNATURE), then
// XDG_CURRENT_DESKTOP; a desktop only counts when the session is a Wayland one.
Desktop detect(const QProcessEnvironment &environment);

// The desktop's name as its users know it; empty for Registers and OtherWayland.
QString desktopName(Desktop desktop);

// The command that starts the program at `programPath`: its file name when `searchPath` (PATH's value) finds that
// very file under the name, else the absolute path (quoted for the shell when it needs it).
QString programCommand(const QString &programPath, const QString &searchPath);

// One binding: the combination's key as an xkb key name ("i", "F5", "comma") and its modifiers in the program's
// numbering, and the command it runs ("lumora-prompt --improve").
struct Binding
{
    KeyCombination combination;
    QString keyName;
    QString command;
};

// The xkb key name of the key in `displayText` (as GlobalShortcuts::displayText writes a combination: "Ctrl+Shift+I"
// gives "i", "Ctrl+comma" gives "comma"); empty when it names no key.
QString keyNameOf(const QString &displayText);

// The binding as a line of the desktop's configuration (sway's config, hyprland.conf, river's init script); empty
// for desktops without one.
QString configurationLine(Desktop desktop, const Binding &binding);
// The combination as GNOME's keybinding settings write it ("<Control><Shift>i").
QString gnomeAccelerator(const Binding &binding);

} // namespace KeyBindingInstructions

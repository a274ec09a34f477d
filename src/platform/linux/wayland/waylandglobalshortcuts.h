#pragma once

#include "platform/globalshortcuts.h"

#include <QDBusConnection>
#include <QString>

#include <memory>
#include <optional>

// The global shortcuts of a Wayland session, where no program can grab keys itself: KDE Plasma's shortcut service
// where it runs, otherwise none the program can register (the user binds the command-line actions in the desktop).
// A GlobalShortcuts portal is only reported in the log: the one of xdg-desktop-portal 1.16 (KDE's backend) asks
// the user in system settings for every shortcut, which a program starting at login cannot rely on.
namespace WaylandGlobalShortcuts {

// `currentDesktop` is the session's XDG_CURRENT_DESKTOP (a colon-separated list of desktop names).
std::unique_ptr<GlobalShortcuts> make(const QDBusConnection &bus, const QString &currentDesktop);

// The version of the GlobalShortcuts portal on `bus`; none when no portal offers it.
std::optional<uint> portalVersion(const QDBusConnection &bus);

} // namespace WaylandGlobalShortcuts

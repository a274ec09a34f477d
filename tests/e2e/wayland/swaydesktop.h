#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// Sway's side of the Wayland tests' desktop (tools/test-session --sway): its IPC through swaymsg.

// Runs swaymsg with `arguments` against the session's sway; true when it succeeded.
bool swaymsg(const QStringList &arguments, QByteArray *output = nullptr);
// The title of the window that has sway's keyboard focus; none when no window has it.
std::optional<QString> swayFocusedWindowTitle();

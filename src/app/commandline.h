#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line. Besides wordloom:// links (handed to the running instance) and Qt's own options, it
// answers two questions without starting, `--version` and `--help`, and takes two actions that do what the
// shortcuts do, `--improve` and `--voice`, for desktops where the program cannot register its shortcuts and the
// user binds a key to the command instead.
namespace CommandLine {

// What to print instead of starting, for `arguments` (without the program's name); none for a normal start.
std::optional<QString> answerFor(const QStringList &arguments, const QString &version);

// The shortcut whose action `arguments` ask for (HotKeyManager's names); none when they ask for none. The first
// action named counts.
std::optional<QString> shortcutFor(const QStringList &arguments);

} // namespace CommandLine

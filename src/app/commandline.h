#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line. Besides wordloom:// links (handed to the running instance) and Qt's own options, it
// answers two questions without starting: `--version` and `--help`.
namespace CommandLine {

// What to print instead of starting, for `arguments` (without the program's name); none for a normal start.
std::optional<QString> answerFor(const QStringList &arguments, const QString &version);

} // namespace CommandLine

#include "app/commandline.h"

namespace CommandLine {

std::optional<QString> answerFor(const QStringList &arguments, const QString &version)
{
    for (const QString &argument : arguments) {
        if (argument == u"--help" || argument == u"-h") {
            return QStringLiteral("usage: lumora-prompt [wordloom://LINK ...]\n"
                                  "Improves the text selected in any program with a keyboard shortcut (Ctrl+Shift+I "
                                  "by default).\n"
                                  "Started again while it runs, it opens its window; links go to the running "
                                  "program.\n"
                                  "  --version   show the version and stop\n"
                                  "  --help      show this text\n");
        }
        if (argument == u"--version") {
            return QStringLiteral("Lumora Prompt %1\n").arg(version);
        }
    }
    return std::nullopt;
}

} // namespace CommandLine

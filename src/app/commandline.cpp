#include "app/commandline.h"

#include "app/hotkeymanager.h"

namespace CommandLine {

std::optional<QString> answerFor(const QStringList &arguments, const QString &version)
{
    for (const QString &argument : arguments) {
        if (argument == u"--help" || argument == u"-h") {
            return QStringLiteral("usage: lumora-prompt [--improve | --voice] [wordloom://LINK ...]\n"
                                  "Improves the text selected in any program with a keyboard shortcut (Ctrl+Shift+I "
                                  "by default).\n"
                                  "Started again while it runs, it opens its window; links go to the running "
                                  "program.\n"
                                  "  --improve   improve the selected text, as the improve shortcut does\n"
                                  "  --voice     open the window and start voice input, as the voice shortcut does\n"
                                  "  --version   show the version and stop\n"
                                  "  --help      show this text\n"
                                  "Where the desktop does not let programs register shortcuts (sway and other "
                                  "Wayland compositors, GNOME), bind a key to \"lumora-prompt --improve\" in its "
                                  "settings; the Shortcuts tab shows how.\n");
        }
        if (argument == u"--version") {
            return QStringLiteral("Lumora Prompt %1\n").arg(version);
        }
    }
    return std::nullopt;
}

std::optional<QString> shortcutFor(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == u"--improve") {
            return HotKeyManager::improveText;
        }
        if (argument == u"--voice") {
            return HotKeyManager::voiceInput;
        }
    }
    return std::nullopt;
}

} // namespace CommandLine

/*
 * Finds which desktop a session runs and writes a key binding for the program's command in that
 * desktop's syntax. detect reads the environment to pick the desktop, and programCommand chooses
 * between the program's bare name and its path. keyNameOf gets the key from a shortcut's display
 * text. configurationLine or gnomeAccelerator then join the modifiers, key name and command into
 * text for the desktop's settings. No state is shared between the functions.
 */
#include "app/keybindinginstructions.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace KeyBindingInstructions {

namespace {

// The modifier flags of a stored combination: Command means Ctrl here, Option means Alt.
constexpr quint64 commandMask = 0x100000;
constexpr quint64 shiftMask = 0x20000;
constexpr quint64 controlMask = 0x40000;
constexpr quint64 optionMask = 0x80000;

struct Modifiers
{
    bool control = false;
    bool alt = false;
    bool shift = false;
};

// Each bit is tested on its own, so Command and Control both become Ctrl, and bits outside the
// four masks are ignored.
Modifiers modifiersOf(KeyCombination combination)
{
    return {(combination.modifiers & (commandMask | controlMask)) != 0, (combination.modifiers & optionMask) != 0,
            (combination.modifiers & shiftMask) != 0};
}

// The modifier names in the desktop's spelling, Ctrl then Alt then Shift.
QStringList modifierNames(Modifiers modifiers, const char *control, const char *alt, const char *shift)
{
    QStringList names;
    if (modifiers.control) {
        names << QString::fromLatin1(control);
    }
    if (modifiers.alt) {
        names << QString::fromLatin1(alt);
    }
    if (modifiers.shift) {
        names << QString::fromLatin1(shift);
    }
    return names;
}

// Matches `name` against the colon-separated list, ignoring case: "ubuntu:GNOME" names "gnome".
// Empty entries are skipped.
bool desktopListNames(const QString &list, QLatin1StringView name)
{
    const QStringList desktops = list.split(u':', Qt::SkipEmptyParts);
    return std::any_of(desktops.begin(), desktops.end(),
                       [name](const QString &desktop) { return desktop.compare(name, Qt::CaseInsensitive) == 0; });
}

// A word made only of letters, digits and / . - _ + stays bare. Any other word, or an empty one,
// goes in single quotes, with each inner quote written as '\''. So "My App" becomes 'My App'.
QString shellQuoted(const QString &word)
{
    const bool plain = std::all_of(word.begin(), word.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'/' || c == u'.' || c == u'-' || c == u'_' || c == u'+';
    });
    if (plain && !word.isEmpty()) {
        return word;
    }
    QString quoted = word;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

Desktop detect(const QProcessEnvironment &environment)
{
    const bool wayland = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland" ||
                         !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (!wayland) {
        return Desktop::Registers;
    }
    const QString current = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"));
    // KDE is tested before the compositor variables, so a Plasma Wayland session stays Registers
    // whatever else is set.
    if (desktopListNames(current, QLatin1StringView("KDE"))) {
        return Desktop::Registers;
    }
    if (!environment.value(QStringLiteral("SWAYSOCK")).isEmpty() ||
        desktopListNames(current, QLatin1StringView("sway"))) {
        return Desktop::Sway;
    }
    if (!environment.value(QStringLiteral("HYPRLAND_INSTANCE_SIGNATURE")).isEmpty() ||
        desktopListNames(current, QLatin1StringView("Hyprland"))) {
        return Desktop::Hyprland;
    }
    if (desktopListNames(current, QLatin1StringView("river"))) {
        return Desktop::River;
    }
    if (desktopListNames(current, QLatin1StringView("GNOME"))) {
        return Desktop::Gnome;
    }
    return Desktop::OtherWayland;
}

QString desktopName(Desktop desktop)
{
    switch (desktop) {
    case Desktop::Sway:
        return QStringLiteral("sway");
    case Desktop::Hyprland:
        return QStringLiteral("Hyprland");
    case Desktop::River:
        return QStringLiteral("river");
    case Desktop::Gnome:
        return QStringLiteral("GNOME");
    case Desktop::Registers:
    case Desktop::OtherWayland:
        break;
    }
    return {};
}

// Walks PATH in order, and the first directory holding a file of that name decides. Only an
// executable in an absolute directory that resolves to the same canonical file gives the bare
// name. For example, /usr/bin/tool with PATH "/opt/bin:/usr/bin" and no /opt/bin/tool gives
// "tool".
QString programCommand(const QString &programPath, const QString &searchPath)
{
    const QFileInfo program(programPath);
    const QString name = program.fileName();
    for (const QString &directory : searchPath.split(u':', Qt::SkipEmptyParts)) {
        const QFileInfo candidate(QDir(directory).filePath(name));
        if (QDir::isAbsolutePath(directory) && candidate.isExecutable() &&
            candidate.canonicalFilePath() == program.canonicalFilePath()) {
            return name;
        }
        // A file of that name that fails the test above would be found first under the bare name,
        // so the search stops and the absolute path is used.
        if (candidate.exists()) {
            break; // another program of that name comes first
        }
    }
    return shellQuoted(program.absoluteFilePath());
}

// The key is the text after the last '+'. "Ctrl+Shift+I" gives "I", lowercased to "i" because it
// is a single character, while "Ctrl+F5" keeps "F5". A trailing '+' leaves nothing, so the result
// is empty.
QString keyNameOf(const QString &displayText)
{
    const qsizetype plus = displayText.lastIndexOf(u'+');
    // "Ctrl++" would be the plus key, which its xkb name "plus" writes out.
    QString key = displayText.mid(plus + 1);
    const bool wellFormed = !key.isEmpty() && std::all_of(key.begin(), key.end(),
                                                          [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
    if (!wellFormed) {
        return {};
    }
    return key.size() == 1 ? key.toLower() : key;
}

// With Ctrl+Shift, key i and command c the lines are "bindsym ctrl+shift+i exec c", "bind = CTRL
// SHIFT, i, exec, c" and "riverctl map normal Control+Shift i spawn c". River writes "None" when
// no modifier is held.
QString configurationLine(Desktop desktop, const Binding &binding)
{
    const Modifiers modifiers = modifiersOf(binding.combination);
    switch (desktop) {
    case Desktop::Sway:
        return QStringLiteral("bindsym %1 exec %2")
            .arg((modifierNames(modifiers, "ctrl", "alt", "shift") << binding.keyName).join(u'+'), binding.command);
    case Desktop::Hyprland:
        return QStringLiteral("bind = %1, %2, exec, %3")
            .arg(modifierNames(modifiers, "CTRL", "ALT", "SHIFT").join(u' '), binding.keyName, binding.command);
    case Desktop::River: {
        const QStringList names = modifierNames(modifiers, "Control", "Alt", "Shift");
        return QStringLiteral("riverctl map normal %1 %2 spawn %3")
            .arg(names.isEmpty() ? QStringLiteral("None") : names.join(u'+'), binding.keyName,
                 shellQuoted(binding.command));
    }
    case Desktop::Gnome:
    case Desktop::Registers:
    case Desktop::OtherWayland:
        break;
    }
    return {};
}

QString gnomeAccelerator(const Binding &binding)
{
    const Modifiers modifiers = modifiersOf(binding.combination);
    return modifierNames(modifiers, "<Control>", "<Alt>", "<Shift>").join(QString()) + binding.keyName;
}

} // namespace KeyBindingInstructions

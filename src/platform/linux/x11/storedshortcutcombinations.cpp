/*
 * Keeps each shortcut's key combination in QSettings under one group, as text of a key code and
 * hexadecimal modifiers. combination() tells three cases apart: no entry or an unreadable one
 * gives the caller's fallback, an empty value means the user removed the shortcut, anything else
 * is decoded. store() writes and syncs at once, and displayText() turns a combination into a
 * label.
 */
#include "platform/linux/x11/storedshortcutcombinations.h"

#include "platform/linux/macvirtualkeys.h"
#include "platform/linux/x11/x11keyboardlayout.h"
#include "runtime/logger.h"

namespace {

const QString settingsGroup = QStringLiteral("KeyboardShortcuts");

QString encode(KeyCombination combination)
{
    // Key code 34 with modifiers 0x100000 gives "34:0x100000".
    return QStringLiteral("%1:0x%2").arg(combination.keyCode).arg(combination.modifiers, 0, 16);
}

std::optional<KeyCombination> decode(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // A missing colon (index -1) or one at index 0, which leaves no key code, is rejected.
    if (colon <= 0) {
        return std::nullopt;
    }
    bool keyOk = false;
    bool modifiersOk = false;
    KeyCombination combination;
    combination.keyCode = text.left(colon).toInt(&keyOk);
    // Base 0 accepts the "0x" prefix written by encode(), and plain decimal as well.
    combination.modifiers = text.mid(colon + 1).toULongLong(&modifiersOk, 0);
    if (!keyOk || !modifiersOk) {
        return std::nullopt;
    }
    return combination;
}

} // namespace

// With null settings a default QSettings under the program's organisation and application names is
// made.
StoredShortcutCombinations::StoredShortcutCombinations(std::unique_ptr<QSettings> settings)
    : m_settings(settings ? std::move(settings)
                          : std::make_unique<QSettings>(QStringLiteral("Wordloom"), QStringLiteral("Lumora Prompt")))
{}

std::optional<KeyCombination> StoredShortcutCombinations::combination(const QString &name,
                                                                      std::optional<KeyCombination> fallback) const
{
    const QString key = settingsGroup + QLatin1Char('/') + name;
    if (m_settings->contains(key)) {
        const QString stored = m_settings->value(key).toString();
        // store() writes an empty string for a removed shortcut, which differs from an absent key:
        // that one yields the fallback.
        if (stored.isEmpty()) {
            return std::nullopt; // removed by the user
        }
        if (const std::optional<KeyCombination> combination = decode(stored)) {
            return combination;
        }
        // An unreadable value is logged and falls through to the fallback, so a damaged entry acts
        // like an absent one.
        Log::line(u"GlobalShortcuts",
                  QStringLiteral("Ignoring an unreadable combination stored for shortcut %1").arg(name));
    }
    return fallback;
}

void StoredShortcutCombinations::store(const QString &name, std::optional<KeyCombination> combination)
{
    m_settings->setValue(settingsGroup + QLatin1Char('/') + name, combination ? encode(*combination) : QString());
    // sync() writes the change out right away rather than at a later point.
    m_settings->sync();
}

QString StoredShortcutCombinations::displayText(KeyCombination combination)
{
    QStringList parts;
    // Labels always run Ctrl, Alt, Shift, then the key, whatever the flags' order; Command shows
    // as Ctrl.
    if (combination.modifiers & (MacVirtualKeys::commandMask | MacVirtualKeys::controlMask)) {
        parts << QStringLiteral("Ctrl");
    }
    if (combination.modifiers & MacVirtualKeys::optionMask) {
        parts << QStringLiteral("Alt");
    }
    if (combination.modifiers & MacVirtualKeys::shiftMask) {
        parts << QStringLiteral("Shift");
    }
    const std::optional<quint32> keysym = MacVirtualKeys::keysym(combination.keyCode);
    // A key code with no keysym shows by number, as "key 50".
    parts << (keysym ? X11KeyboardLayout::keyName(*keysym) : QStringLiteral("key %1").arg(combination.keyCode));
    return parts.join(QLatin1Char('+'));
}

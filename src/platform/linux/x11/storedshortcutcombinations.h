#pragma once

#include "platform/globalshortcuts.h"

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The user's shortcut combinations as every desktop's shortcut service of this program keeps them: in the settings
// under "KeyboardShortcuts/<name>" as "<key code>:<hex modifiers>" in macOS's numbering, an empty value when the user
// removed the shortcut. A user who changes desktops keeps the combinations.
class StoredShortcutCombinations
{
public:
    // Null `settings` means the program's user defaults.
    explicit StoredShortcutCombinations(std::unique_ptr<QSettings> settings = nullptr);

    // The stored combination of `name`; none when the user removed it; `fallback` when nothing readable is stored.
    std::optional<KeyCombination> combination(const QString &name, std::optional<KeyCombination> fallback) const;
    // Stores `combination` (none: removed by the user) for `name`.
    void store(const QString &name, std::optional<KeyCombination> combination);

    // The combination as users write it, with the key's xkb name: "Ctrl+Shift+I", "Alt+F5", "Ctrl+comma".
    static QString displayText(KeyCombination combination);

private:
    std::unique_ptr<QSettings> m_settings;
};

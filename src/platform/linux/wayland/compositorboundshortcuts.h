#pragma once

#include "platform/globalshortcuts.h"
#include "platform/linux/x11/storedshortcutcombinations.h"

#include <QHash>

#include <memory>

// Global shortcuts on desktops that let no program register them (sway and the other wlroots compositors, GNOME on
// Wayland): nothing is registered here. The user binds each combination in the desktop's own settings to the
// program's command-line action, which reaches the running instance through its single-instance channel. The
// combinations are those stored as on X11 (their defaults until the user chose others there), so the bindings the
// Shortcuts tab writes out show the keys the user expects.
class CompositorBoundShortcuts : public GlobalShortcuts
{
public:
    // Null `settings` means the program's user defaults.
    explicit CompositorBoundShortcuts(std::unique_ptr<QSettings> settings = nullptr);

    // Keeps the default; always Unavailable.
    ShortcutRegistration declare(const QString &name, KeyCombination defaultCombination,
                                 std::function<void()> onKeyDown) override;
    std::optional<KeyCombination> combination(const QString &name) override;
    // Unavailable: the stored combination stays.
    ShortcutRegistration setCombination(const QString &name, std::optional<KeyCombination> combination) override;
    QString displayText(KeyCombination combination) override;
    std::optional<int> keyCodeForNativeKey(quint32 nativeKey) override;

private:
    StoredShortcutCombinations m_stored;
    QHash<QString, KeyCombination> m_defaults;
};

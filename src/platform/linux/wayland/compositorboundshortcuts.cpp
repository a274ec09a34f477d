#include "platform/linux/wayland/compositorboundshortcuts.h"

#include "platform/linux/wayland/defaultkeymapkeys.h"

CompositorBoundShortcuts::CompositorBoundShortcuts(std::unique_ptr<QSettings> settings)
    : m_stored(std::move(settings))
{}

ShortcutRegistration CompositorBoundShortcuts::declare(const QString &name, KeyCombination defaultCombination,
                                                       std::function<void()>)
{
    m_defaults.insert(name, defaultCombination);
    return {ShortcutRegistration::Outcome::Unavailable};
}

std::optional<KeyCombination> CompositorBoundShortcuts::combination(const QString &name)
{
    const auto found = m_defaults.constFind(name);
    return m_stored.combination(name, found == m_defaults.constEnd() ? std::nullopt : std::optional(*found));
}

ShortcutRegistration CompositorBoundShortcuts::setCombination(const QString &, std::optional<KeyCombination>)
{
    return {ShortcutRegistration::Outcome::Unavailable};
}

QString CompositorBoundShortcuts::displayText(KeyCombination combination)
{
    return StoredShortcutCombinations::displayText(combination);
}

std::optional<int> CompositorBoundShortcuts::keyCodeForNativeKey(quint32 nativeKey)
{
    return DefaultKeymapKeys::keyCode(nativeKey);
}

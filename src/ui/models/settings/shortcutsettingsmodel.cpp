/*
 * Drives the Shortcuts tab by showing each shortcut's combination and description and recording a
 * new combination from a key press. startRecording picks the shortcut. recordKey then turns the
 * next non-modifier press into a combination, checks it and hands it to GlobalShortcuts. finish
 * ends the recording with a message attached to that shortcut. The model owns the binding card and
 * refreshes it after each accepted change, and every state change goes out through the single
 * changed signal.
 */
#include "ui/models/settings/shortcutsettingsmodel.h"

#include "app/hotkeymanager.h"
#include "runtime/logger.h"

namespace {

// Qt's key numbers of the modifier keys themselves: pressing one alone waits for the key.
bool isModifierKey(int key)
{
    constexpr int shift = 0x01000020, control = 0x01000021, meta = 0x01000022, alt = 0x01000023, capsLock = 0x01000024,
                  numLock = 0x01000025, superLeft = 0x01000053, superRight = 0x01000054, altGr = 0x01001103;
    return key == shift || key == control || key == meta || key == alt || key == capsLock || key == numLock ||
           key == superLeft || key == superRight || key == altGr;
}

QString shortcutTitle(const QString &name)
{
    // Any name other than the improve shortcut reads as Voice Recording.
    return name == HotKeyManager::improveText ? QStringLiteral("Improve Selected Text")
                                              : QStringLiteral("Voice Recording");
}

} // namespace

ShortcutSettingsModel::ShortcutSettingsModel(GlobalShortcuts &shortcuts, ShortcutBindingModel::Setup bindingSetup,
                                             QObject *parent)
    : QObject(parent)
    , m_shortcuts(shortcuts)
    , m_binding(shortcuts, std::move(bindingSetup))
{}

QStringList ShortcutSettingsModel::names() const
{
    // This order, improve then voice, is also the order of combinationTexts and descriptions.
    return {HotKeyManager::improveText, HotKeyManager::voiceInput};
}

QString ShortcutSettingsModel::combinationText(const QString &name) const
{
    const std::optional<KeyCombination> combination = m_shortcuts.combination(name);
    return combination ? m_shortcuts.displayText(*combination) : QStringLiteral("Not set");
}

QStringList ShortcutSettingsModel::combinationTexts() const
{
    return {combinationText(HotKeyManager::improveText), combinationText(HotKeyManager::voiceInput)};
}

QStringList ShortcutSettingsModel::descriptions() const
{
    QString improve = QStringLiteral("Select text in any app, then press this shortcut to improve it");
    QString voice = QStringLiteral("Opens the widget and starts voice recording immediately");
    // The warning is added only while the shortcut still has its default combination.
    if (m_shortcuts.combination(HotKeyManager::improveText) == HotKeyManager::improveTextDefault) {
        improve += QStringLiteral(". Browsers and Electron programs also use Ctrl+Shift+I for their developer tools.");
    }
    if (m_shortcuts.combination(HotKeyManager::voiceInput) == HotKeyManager::voiceInputDefault) {
        voice += QStringLiteral(". Ctrl+Shift+U also starts Unicode entry in GTK and IBus; change it here if you "
                                "type characters that way.");
    }
    return {improve, voice};
}

void ShortcutSettingsModel::startRecording(const QString &name)
{
    // Unknown names are ignored. Starting a recording clears any message left from an earlier
    // attempt.
    if (!names().contains(name)) {
        return;
    }
    m_recordingName = name;
    m_messageName.clear();
    m_message.clear();
    Q_EMIT changed();
}

void ShortcutSettingsModel::cancelRecording()
{
    // When nothing is being recorded, cancelling does nothing and emits nothing. The current
    // message is kept either way.
    if (m_recordingName.isEmpty()) {
        return;
    }
    m_recordingName.clear();
    Q_EMIT changed();
}

bool ShortcutSettingsModel::recordKey(quint32 nativeKey, int key, int modifiers)
{
    // Returns false without ending anything, so a modifier pressed alone keeps the recording
    // waiting for the key.
    if (m_recordingName.isEmpty() || isModifierKey(key)) {
        return false;
    }
    // The name is copied because finish() and cancelRecording() clear m_recordingName.
    const QString name = m_recordingName;
    // Escape cancels only when pressed bare. Ctrl+Escape and similar combinations go on to be
    // checked like any other combination.
    if (key == escapeKey && (modifiers & (controlModifier | altModifier | shiftModifier | metaModifier)) == 0) {
        cancelRecording();
        return true;
    }
    // From here every outcome ends the recording through finish. The checks run in order: Super,
    // then Ctrl or Alt, then the key's code, then registration.
    const std::optional<quint64> stored = storedModifiers(modifiers);
    if (!stored) {
        finish(name, QStringLiteral("Shortcuts with the Super key are not supported. Use Ctrl or Alt."));
        return true;
    }
    // Shift alone is not enough: Shift+K passes storedModifiers but is refused here.
    if ((modifiers & (controlModifier | altModifier)) == 0) {
        finish(name, QStringLiteral("A shortcut needs Ctrl or Alt (Shift may be added), or the key could no longer "
                                    "be typed. Press a combination such as Ctrl+Shift+K."));
        return true;
    }
    const std::optional<int> keyCode = m_shortcuts.keyCodeForNativeKey(nativeKey);
    if (!keyCode) {
        finish(name, QStringLiteral("This key cannot be used in a shortcut. Choose a letter, digit, punctuation or "
                                    "function key."));
        return true;
    }
    const KeyCombination combination{*keyCode, *stored};
    const ShortcutRegistration registration = m_shortcuts.setCombination(name, combination);
    if (!registration) {
        finish(name, refusal(name, combination, registration.outcome));
        return true;
    }
    // On success the binding card's lines are refreshed to the new combination, and finish clears
    // the message.
    Log::line(u"Settings",
              QStringLiteral("%1 is now %2").arg(shortcutTitle(name), m_shortcuts.displayText(combination)));
    m_binding.refresh();
    finish(name, {});
    return true;
}

std::optional<quint64> ShortcutSettingsModel::storedModifiers(int modifiers)
{
    // Meta is refused, and the caller reports it as the Super key. The rest are ORed together:
    // Ctrl+Shift gives 0x100000 | 0x20000 = 0x120000, and Alt+Shift gives 0xA0000.
    if (modifiers & metaModifier) {
        return std::nullopt;
    }
    quint64 stored = 0;
    if (modifiers & controlModifier) {
        stored |= 0x100000; // Command: Ctrl on Linux
    }
    if (modifiers & shiftModifier) {
        stored |= 0x20000;
    }
    if (modifiers & altModifier) {
        stored |= 0x80000; // Option
    }
    return stored;
}

QString ShortcutSettingsModel::refusal(const QString &name, KeyCombination combination,
                                       ShortcutRegistration::Outcome outcome)
{
    using Outcome = ShortcutRegistration::Outcome;
    const QString keys = m_shortcuts.displayText(combination);
    // This quotes the shortcut's combination as it reads after the refused change.
    const QString kept = QStringLiteral(" The shortcut stays %1.").arg(combinationText(name));
    switch (outcome) {
    case Outcome::TakenByAnotherProgram:
        return QStringLiteral("%1 is already used by the desktop or another program.").arg(keys) + kept;
    case Outcome::TakenByAnotherShortcut: {
        // With two shortcuts, the other one is whichever this is not.
        const QString other =
            name == HotKeyManager::improveText ? HotKeyManager::voiceInput : HotKeyManager::improveText;
        return QStringLiteral("%1 is already the %2 shortcut.").arg(keys, shortcutTitle(other)) + kept;
    }
    case Outcome::KeyNotOnKeyboard:
        return QStringLiteral("The keyboard layout has no key for %1.").arg(keys) + kept;
    case Outcome::Unavailable:
        return QStringLiteral("This desktop does not let programs register shortcuts.") + kept;
    // Registered has no refusal text and yields an empty string.
    case Outcome::Registered:
        break;
    }
    return {};
}

void ShortcutSettingsModel::finish(const QString &name, QString message)
{
    m_recordingName.clear();
    // The shortcut's name is kept only alongside a non-empty message, so the message can be shown
    // at that shortcut. An empty message clears both.
    m_messageName = message.isEmpty() ? QString() : name;
    m_message = std::move(message);
    Q_EMIT changed();
}

#pragma once

#include "platform/globalshortcuts.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class Alerts;
class AppState;
class ImproveFlow;
class Scheduler;
class ShellActions;

// The two system-wide shortcuts: improve the selected text and start voice input. Both need a signed-in user;
// otherwise they offer to sign in.
class HotKeyManager : public QObject
{
    Q_OBJECT

public:
    static inline const QString improveText = QStringLiteral("improveText");
    static inline const QString voiceInput = QStringLiteral("voiceInput");
    // Command+Shift+I and Command+Shift+U in macOS virtual key codes and modifier flags (Ctrl+Shift on Linux).
    static constexpr KeyCombination improveTextDefault{34, 0x120000};
    static constexpr KeyCombination voiceInputDefault{32, 0x120000};
    // The improve flow starts this long after the key press, once the user has let go of the keys.
    static constexpr double improveDelay = 0.1;
    // An action asked for at start waits at most this long for the restored session's user.
    static constexpr double startSignInWait = 5.0;

    HotKeyManager(GlobalShortcuts &shortcuts, AppState &appState, ImproveFlow &improveFlow, Alerts &alerts,
                  ShellActions &shell, Scheduler &scheduler, QObject *parent = nullptr);

    // Set by the application before setupHotKeys(); runs on a later turn when the voice shortcut is pressed.
    void setOnVoiceHotkeyPressed(std::function<void()> action) { m_onVoiceHotkeyPressed = std::move(action); }

    // Registers each shortcut whose action exists: the voice shortcut only once its action has been set. A
    // combination that cannot be registered is reported in the log, in words.
    void setupHotKeys();
    // The combination that now triggers `name` ("Ctrl+Shift+I"); none when it is not registered.
    std::optional<QString> registeredCombinationText(const QString &name);
    void handleImproveHotkey();
    void handleVoiceHotkey();
    // Runs the action of the shortcut `name` as its key press would (the command-line actions). False for a name
    // without an action.
    bool trigger(const QString &name);
    // The same for the action a start of the program asked for: runs it once the user of the restored session is
    // signed in, or, when nobody signs in within startSignInWait, then (it offers to sign in).
    void triggerAtStart(const QString &name);
    void showAuthenticationRequiredAlert();

private:
    GlobalShortcuts &m_shortcuts;
    AppState &m_appState;
    ImproveFlow &m_improveFlow;
    Alerts &m_alerts;
    ShellActions &m_shell;
    Scheduler &m_scheduler;
    std::function<void()> m_onVoiceHotkeyPressed;
    QStringList m_registered;
};

#include "app/hotkeymanager.h"

#include "app/improveflow.h"
#include "app/shellactions.h"
#include "backend/appstate.h"
#include "platform/alerts.h"
#include "runtime/logger.h"
#include "runtime/scheduler.h"
#include "runtime/tasks.h"

#include <QPointer>

#include <memory>

namespace {

const QString component = QStringLiteral("HotKeyManager");

QCoro::Task<> askToSignIn(Alerts &alerts, ShellActions &shell)
{
    QCoro::Task<int> asking = alerts.runModal(AlertSpec{QStringLiteral("Authentication Required"),
                                                        QStringLiteral("Please sign in to use Lumora Prompt."),
                                                        {QStringLiteral("Sign In"), QStringLiteral("Cancel")}});
    if (co_await std::move(asking) == 0) {
        shell.showSettingsWindow();
    }
}

// Why a combination could not be registered, in words a user understands.
QString refusalReason(ShortcutRegistration::Outcome outcome)
{
    using Outcome = ShortcutRegistration::Outcome;
    switch (outcome) {
    case Outcome::TakenByAnotherProgram:
        return QStringLiteral("another program is using it");
    case Outcome::TakenByAnotherShortcut:
        return QStringLiteral("another Lumora Prompt shortcut uses it");
    case Outcome::KeyNotOnKeyboard:
        return QStringLiteral("the keyboard layout has no such key");
    case Outcome::Unavailable:
        return QStringLiteral("this desktop does not let programs register shortcuts");
    case Outcome::Registered:
        break;
    }
    return {};
}

} // namespace

ShellActions::~ShellActions() = default;

HotKeyManager::HotKeyManager(GlobalShortcuts &shortcuts, AppState &appState, ImproveFlow &improveFlow, Alerts &alerts,
                             ShellActions &shell, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_shortcuts(shortcuts)
    , m_appState(appState)
    , m_improveFlow(improveFlow)
    , m_alerts(alerts)
    , m_shell(shell)
    , m_scheduler(scheduler)
{}

void HotKeyManager::setupHotKeys()
{
    const QPointer<HotKeyManager> self(this);
    struct Declaration
    {
        QString name;
        KeyCombination combination;
        QString purpose;
        QString commandLineAction;
        std::function<void()> action;
    };
    QList<Declaration> declarations = {{improveText, improveTextDefault, QStringLiteral("improve the selection"),
                                        QStringLiteral("--improve"),
                                        [self] { self ? self->handleImproveHotkey() : void(); }}};
    // A shortcut without its action would take the combination from every other program for nothing.
    if (m_onVoiceHotkeyPressed) {
        declarations.append({voiceInput, voiceInputDefault, QStringLiteral("start voice input"),
                             QStringLiteral("--voice"), [self] { self ? self->handleVoiceHotkey() : void(); }});
    }
    for (const Declaration &declaration : declarations) {
        const ShortcutRegistration registration =
            m_shortcuts.declare(declaration.name, declaration.combination, declaration.action);
        if (registration) {
            m_registered.append(declaration.name);
            continue;
        }
        const std::optional<KeyCombination> combination = m_shortcuts.combination(declaration.name);
        const QString keys = combination ? m_shortcuts.displayText(*combination) : QStringLiteral("Its shortcut");
        // Where no combination can be registered, another one would not help: the desktop runs the command.
        const QString remedy = registration.outcome == ShortcutRegistration::Outcome::Unavailable
                                   ? QStringLiteral("Bind it to \"lumora-prompt %1\" in the desktop's keyboard "
                                                    "settings; the Shortcuts tab shows how.")
                                         .arg(declaration.commandLineAction)
                                   : QStringLiteral("Choose another shortcut in the settings.");
        Log::line(component, QStringLiteral("%1 cannot be used to %2: %3. %4")
                                 .arg(keys, declaration.purpose, refusalReason(registration.outcome), remedy));
    }
}

std::optional<QString> HotKeyManager::registeredCombinationText(const QString &name)
{
    const std::optional<KeyCombination> combination = m_shortcuts.combination(name);
    if (!m_registered.contains(name) || !combination) {
        return std::nullopt;
    }
    return m_shortcuts.displayText(*combination);
}

void HotKeyManager::handleImproveHotkey()
{
    Log::plain(QStringLiteral("Improve text hotkey triggered!"));
    if (!m_appState.isAuthenticated()) {
        m_scheduler.post([self = QPointer(this)] { self ? self->showAuthenticationRequiredAlert() : void(); });
        return;
    }
    // The wait is counted from the key press: it starts before the preparations.
    m_scheduler.postAfter(improveDelay, [self = QPointer(this)] {
        if (self) {
            startDetached(self->m_improveFlow.improveSelectedText(), component,
                          QStringLiteral("Improving the selection"));
        }
    });
    // Saving the user's clipboard from another program takes a moment: it overlaps the wait. The selection itself is
    // read after the wait: while the shortcut's keys are down the key grab has taken the focus from the target, and
    // its toolkit reports no focused element.
    m_improveFlow.prepare();
}

void HotKeyManager::handleVoiceHotkey()
{
    Log::plain(QStringLiteral("Voice input hotkey triggered!"));
    if (!m_appState.isAuthenticated()) {
        m_scheduler.post([self = QPointer(this)] { self ? self->showAuthenticationRequiredAlert() : void(); });
        return;
    }
    m_scheduler.post([self = QPointer(this)] {
        if (self && self->m_onVoiceHotkeyPressed) {
            self->m_onVoiceHotkeyPressed();
        }
    });
}

bool HotKeyManager::trigger(const QString &name)
{
    if (name == improveText) {
        handleImproveHotkey();
        return true;
    }
    if (name == voiceInput && m_onVoiceHotkeyPressed) {
        handleVoiceHotkey();
        return true;
    }
    Log::line(component, QStringLiteral("No action named \"%1\"").arg(name));
    return false;
}

void HotKeyManager::triggerAtStart(const QString &name)
{
    if (m_appState.isAuthenticated()) {
        trigger(name);
        return;
    }
    // Whichever comes first, the user or the end of the wait, runs the action; the other finds nothing to do.
    auto waiting = std::make_shared<QMetaObject::Connection>();
    const auto run = [self = QPointer(this), name, waiting] {
        if (self && *waiting) {
            QObject::disconnect(*waiting);
            *waiting = {};
            self->trigger(name);
        }
    };
    *waiting = connect(&m_appState, &AppState::isAuthenticatedChanged, this, [this, run] {
        if (m_appState.isAuthenticated()) {
            run();
        }
    });
    m_scheduler.postAfter(startSignInWait, run);
}

void HotKeyManager::showAuthenticationRequiredAlert()
{
    startDetached(askToSignIn(m_alerts, m_shell), component, QStringLiteral("The sign-in alert"));
}

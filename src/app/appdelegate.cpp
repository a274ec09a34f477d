/*
 * Sets up the menu-bar controller and hotkeys at launch, then runs token migration followed by
 * onboarding or the accessibility check. Callbacks handed to other objects capture a QPointer to
 * the delegate and do nothing once it has been destroyed. The settings window is shown by a
 * coroutine that switches to the regular activation policy, activates the application, asks for
 * the window and then looks it up among the application's windows. Closing that window, or failing
 * to find it, returns the application to the accessory policy.
 */
#include "app/appdelegate.h"

#include "app/hotkeymanager.h"
#include "app/programservices.h"
#include "app/statusbarcontroller.h"
#include "platform/application.h"
#include "platform/notificationcenter.h"
#include "runtime/error.h"
#include "runtime/logger.h"
#include "runtime/scheduler.h"
#include "runtime/tasks.h"

#include <QPointer>

namespace {

const QString component = QStringLiteral("AppDelegate");

// The settings window: by its identifier, or a visible titled window whose title names settings in English or
// Russian, in any letter case.
bool isSettingsWindow(const ApplicationWindow &window)
{
    // The identifier test needs no visibility, so even a hidden window with a matching identifier
    // counts. It is case-sensitive for the two spellings, so "appSettings" matches but "SETTINGS"
    // does not.
    const QString identifier = window.identifier();
    if (!identifier.isEmpty() &&
        (identifier.contains(QStringLiteral("Settings")) || identifier.contains(QStringLiteral("settings")))) {
        return true;
    }
    if (!window.isVisible() || !window.isTitled()) {
        return false;
    }
    const QString title = window.title();
    for (const QString &word :
         {QStringLiteral("settings"), QStringLiteral("preferences"), QStringLiteral("настройки")}) {
        if (title.contains(word, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace

AppDelegate::AppDelegate(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // A call that arrives after destruction finds the QPointer null and is ignored.
    const QPointer<AppDelegate> self(this);
    m_statusBarController =
        std::make_unique<StatusBarController>(m_parts.statusItem, m_parts.appState, m_parts.application,
                                              m_parts.services, [self] { self ? self->openSettingsWindow() : void(); });
    // The hotkey manager holds a reference to this delegate, which owns it through
    // m_hotKeyManager.
    m_hotKeyManager = std::make_unique<HotKeyManager>(m_parts.shortcuts, m_parts.appState, m_parts.improveFlow,
                                                      m_parts.alerts, *this, m_parts.scheduler);
    m_hotKeyManager->setOnVoiceHotkeyPressed([self] { self ? self->startVoiceInput() : void(); });
    m_hotKeyManager->setupHotKeys();
    m_parts.application.setActivationPolicy(ActivationPolicy::Accessory);
    // Two tasks on later turns of the main loop: the session listener, and the migration followed by onboarding or
    // the permission check.
    m_parts.scheduler.post([self] { self ? self->m_parts.services.startAuthListener() : void(); });
    m_parts.scheduler.post([self] {
        if (self) {
            startDetached(self->finishLaunching(), component, QStringLiteral("Launching"));
        }
    });
}

QCoro::Task<> AppDelegate::finishLaunching()
{
    // Migration is awaited before the onboarding state is read. Only std::exception failures are
    // caught here; anything else leaves the coroutine.
    QCoro::Task<> migrating = m_parts.services.migrateLegacyTokens();
    try {
        co_await std::move(migrating);
    } catch (const std::exception &failure) {
        // The old tokens stay where they are; the start goes on, with onboarding or the permission check.
        Log::line(component, QStringLiteral("Token migration failed: ") + describe(failure));
    }
    if (m_parts.services.isOnboardingComplete()) {
        m_parts.services.checkAccessibilityPermission();
    } else {
        showOnboardingWindow();
    }
}

void AppDelegate::applicationWillTerminate()
{
    m_parts.services.stopAuthListener();
}

void AppDelegate::showOnboardingWindow()
{
    const QPointer<AppDelegate> self(this);
    // Reset so that the completion callback of the new window can close it once.
    m_isClosingOnboarding = false;
    m_onboardingWindow = m_parts.application.createOnboardingWindow([self] {
        if (self) {
            self->handleOnboardingCompletion();
        }
    });
    m_parts.application.setActivationPolicy(ActivationPolicy::Regular);
    m_onboardingWindow->makeKeyAndOrderFront();
    m_parts.application.activate();
}

void AppDelegate::handleOnboardingCompletion()
{
    // Guards against the completion callback firing more than once for the same window.
    if (m_isClosingOnboarding) {
        return;
    }
    m_isClosingOnboarding = true;
    closeOnboardingWindow();
}

void AppDelegate::closeOnboardingWindow()
{
    if (!m_onboardingWindow) {
        return;
    }
    // The member is cleared before the work below, so a repeated call returns at the check above.
    ApplicationWindow *window = std::exchange(m_onboardingWindow, nullptr);
    window->orderOut();
    m_parts.application.setActivationPolicy(ActivationPolicy::Accessory);
    // After onboarding, the same permission check runs that finishLaunching runs when onboarding
    // is already complete.
    m_parts.services.checkAccessibilityPermission();
}

void AppDelegate::startVoiceInput()
{
    m_statusBarController->showPopover();
    NotificationCenter &notifications = m_parts.notifications;
    // Unlike the other callbacks, this one does not check the delegate; it captures the
    // notification center directly.
    m_parts.scheduler.postAfter(voiceRecordingDelay,
                                [&notifications] { notifications.post(startVoiceRecordingNotification); });
}

void AppDelegate::openSettingsWindow()
{
    m_statusBarController->closePopover();
    startPresentingSettingsWindow();
}

void AppDelegate::showSettingsWindow()
{
    openSettingsWindow();
}

// Does the same as openSettingsWindow: both close the popover and then present the window on a
// later turn of the main loop.
void AppDelegate::presentAccountAfterAuthLink()
{
    m_statusBarController->closePopover();
    startPresentingSettingsWindow();
}

void AppDelegate::startPresentingSettingsWindow()
{
    const QPointer<AppDelegate> self(this);
    // Presentation starts on a later turn of the main loop, after the popover has been told to
    // close.
    m_parts.scheduler.post([self] {
        if (self) {
            startDetached(self->presentSettingsWindow(), component, QStringLiteral("Opening the settings window"));
        }
    });
}

QCoro::Task<> AppDelegate::presentSettingsWindow()
{
    Application &application = m_parts.application;
    Scheduler &scheduler = m_parts.scheduler;
    // Pauses of 0.05, 0.05 and 0.2 s separate the steps. If no window is found after those 0.3 s,
    // the coroutine waits another 0.5 s and returns to the accessory policy.
    application.setActivationPolicy(ActivationPolicy::Regular);
    co_await scheduler.sleep(0.05);
    application.activate();
    co_await scheduler.sleep(0.05);
    application.showSettingsWindow();
    co_await scheduler.sleep(0.2);
    if (ApplicationWindow *window = findSettingsWindow()) {
        window->makeKeyAndOrderFront();
        window->orderFrontRegardless();
        const QPointer<AppDelegate> self(this);
        // A new close observer is added each time the window is found here.
        window->addWillCloseObserver([self] { self ? self->settingsWindowWillClose() : void(); });
        co_return;
    }
    co_await scheduler.sleep(0.5);
    application.setActivationPolicy(ActivationPolicy::Accessory);
}

ApplicationWindow *AppDelegate::findSettingsWindow()
{
    for (ApplicationWindow *window : m_parts.application.windows()) {
        if (isSettingsWindow(*window)) {
            return window;
        }
    }
    return nullptr;
}

void AppDelegate::settingsWindowWillClose()
{
    const QPointer<AppDelegate> self(this);
    // Waits 0.1 s, then returns to the accessory policy only if no titled window is still visible.
    m_parts.scheduler.postAfter(0.1, [self] {
        if (!self) {
            return;
        }
        const QList<ApplicationWindow *> windows = self->m_parts.application.windows();
        const bool anotherTitledWindowVisible = std::any_of(windows.cbegin(), windows.cend(), [](const auto *window) {
            return window->isVisible() && window->isTitled();
        });
        if (!anotherTitledWindowVisible) {
            self->m_parts.application.setActivationPolicy(ActivationPolicy::Accessory);
        }
    });
}

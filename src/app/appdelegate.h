#pragma once

#include "app/shellactions.h"
#include "auth/authlinkpresenter.h"

#include <QObject>

#ifndef Q_MOC_RUN
#include <QCoroTask>
#endif

#include <memory>

class Alerts;
class AppState;
class Application;
class ApplicationWindow;
class GlobalShortcuts;
class HotKeyManager;
class ImproveFlow;
class NotificationCenter;
class ProgramServices;
class Scheduler;
class StatusBarController;
class StatusItem;

// The application shell: builds the status item and the shortcuts at launch, chooses between first-run onboarding
// and the normal start, owns the onboarding window, brings up the settings window on request and starts voice input.
// It switches the program to a regular application while one of its windows is open and back to an accessory of the
// status area afterwards.
class AppDelegate : public QObject, public ShellActions, public AuthLinkPresenter
{
    Q_OBJECT

public:
    // The notification the voice input listens for.
    static inline const QString startVoiceRecordingNotification = QStringLiteral("startVoiceRecording");
    static constexpr double voiceRecordingDelay = 0.3;

    struct Parts
    {
        AppState &appState;
        Scheduler &scheduler;
        Application &application;
        StatusItem &statusItem;
        NotificationCenter &notifications;
        GlobalShortcuts &shortcuts;
        ImproveFlow &improveFlow;
        Alerts &alerts;
        ProgramServices &services;
    };

    explicit AppDelegate(Parts parts, QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    StatusBarController *statusBarController() const { return m_statusBarController.get(); }
    HotKeyManager *hotKeyManager() const { return m_hotKeyManager.get(); }
    ApplicationWindow *onboardingWindow() const { return m_onboardingWindow; }

    void showOnboardingWindow();
    void closeOnboardingWindow();
    void startVoiceInput();
    void openSettingsWindow();
    QCoro::Task<> presentSettingsWindow();
    ApplicationWindow *findSettingsWindow();

    // ShellActions: the sign-in choice of the authentication alert.
    void showSettingsWindow() override;
    // AuthLinkPresenter: a handled auth link shows its outcome in the settings window.
    void presentAccountAfterAuthLink() override;

private:
    QCoro::Task<> finishLaunching();
    void handleOnboardingCompletion();
    void settingsWindowWillClose();
    void startPresentingSettingsWindow();

    Parts m_parts;
    std::unique_ptr<StatusBarController> m_statusBarController;
    std::unique_ptr<HotKeyManager> m_hotKeyManager;
    ApplicationWindow *m_onboardingWindow = nullptr;
    bool m_isClosingOnboarding = false;
};

#pragma once

#include "ui/models/popoverviewmodel.h"
#include "ui/models/settingsviewmodel.h"

#include <QString>

#include <functional>

class AppState;
class OnboardingManager;
class QQuickView;
class UiEngine;

// The shell's windows as views of the UI module, each given its model: the popover, the settings window and the
// onboarding window. Each is made on first use and kept.
class ShellViews
{
public:
    static inline const QString popoverView = QStringLiteral("Popover");
    static inline const QString settingsView = QStringLiteral("SettingsWindow");
    static inline const QString onboardingView = QStringLiteral("OnboardingWindow");

    ShellViews(UiEngine &ui, AppState &appState, OnboardingManager &onboarding);

    // How the popover's sign-in reaches the settings window; set once the application shell exists.
    void setOpenSettings(std::function<void()> openSettings) { m_openSettings = std::move(openSettings); }

    // The window of the view `name`; null when it does not load.
    QQuickView *window(const QString &name);

private:
    UiEngine &m_ui;
    OnboardingManager &m_onboarding;
    std::function<void()> m_openSettings;
    PopoverViewModel m_popover;
    SettingsViewModel m_settings;
};

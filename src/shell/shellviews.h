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
// onboarding window. Each is made on first use and kept by the engine.
class ShellViews
{
public:
    static inline const QString popoverView = QStringLiteral("Popover");
    static inline const QString settingsView = QStringLiteral("settings/SettingsWindow");
    static inline const QString onboardingView = QStringLiteral("OnboardingWindow");

    // Made before the engine, so the models outlive the windows that bind to them.
    explicit ShellViews(AppState &appState);

    // Where the windows come from and what they reach: set once the engine and the application shell exist.
    void attach(UiEngine &ui, OnboardingManager &onboarding, std::function<void()> openSettings);

    // The window of the view `name`; null when it does not load or before `attach`.
    QQuickView *window(const QString &name);

private:
    UiEngine *m_ui = nullptr;
    OnboardingManager *m_onboarding = nullptr;
    std::function<void()> m_openSettings;
    PopoverViewModel m_popover;
    SettingsViewModel m_settings;
};

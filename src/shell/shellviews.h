#pragma once

#include "ui/models/history/favoritesviewmodel.h"
#include "ui/models/history/historyviewmodel.h"
#include "ui/models/onboarding/onboardingviewmodel.h"
#include "ui/models/popover/popoverviewmodel.h"
#include "ui/models/settingsviewmodel.h"

#include <QString>

#include <memory>

class AppState;
class HistoryService;
class OnboardingManager;
class Pasteboard;
class PromptService;
class QQuickView;
class Scheduler;
class UiEngine;

// The shell's windows as views of the UI module, each given its model: the popover, the settings window and the
// onboarding window. Each is made on first use and kept by the engine.
class ShellViews
{
public:
    static inline const QString popoverView = QStringLiteral("popover/Popover");
    static inline const QString settingsView = QStringLiteral("settings/SettingsWindow");
    static inline const QString onboardingView = QStringLiteral("onboarding/OnboardingWindow");

    // Made before the engine, so the models outlive the windows that bind to them.
    ShellViews(AppState &appState, PromptService &prompts, Pasteboard &pasteboard, HistoryService &history,
               Scheduler &scheduler);
    ~ShellViews();

    // Where the windows come from and what they reach: set once the engine and the application shell exist.
    void attach(UiEngine &ui, OnboardingManager &onboarding);

    // The window of the view `name`; null when it does not load or before `attach`.
    QQuickView *window(const QString &name);

    // The account's skills as the popover lists them, loaded on every sign-in.
    SkillCatalog &skills() { return m_popover.catalog(); }

private:
    AppState &m_appState;
    UiEngine *m_ui = nullptr;
    std::unique_ptr<OnboardingViewModel> m_onboarding;
    PopoverViewModel m_popover;
    HistoryViewModel m_history;
    FavoritesViewModel m_favorites;
    SettingsViewModel m_settings;
};

/*
 * Keeps the settings window's selected tab, one of the four Tab values, and serves the tab
 * requests other screens leave in AppState: on each pending-tab change, and again when the window
 * is shown.
 */
#include "ui/models/settingsviewmodel.h"

#include "backend/appstate.h"

SettingsViewModel::SettingsViewModel(AppState &appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
{
    connect(&m_appState, &AppState::pendingSettingsTabChanged, this, &SettingsViewModel::takePendingTab);
}

void SettingsViewModel::setSelectedTab(int tab)
{
    // Out-of-range values such as 4 or -1 are dropped, and reselecting the current tab emits
    // nothing.
    if (tab < Account || tab > General || tab == m_selectedTab) {
        return;
    }
    m_selectedTab = tab;
    Q_EMIT selectedTabChanged();
}

QStringList SettingsViewModel::tabTitles() const
{
    return {QStringLiteral("Account"), QStringLiteral("Instructions"), QStringLiteral("Shortcuts"),
            QStringLiteral("General")};
}

QStringList SettingsViewModel::tabSymbols() const
{
    return {QStringLiteral("person.circle"), QStringLiteral("text.quote"), QStringLiteral("keyboard"),
            QStringLiteral("gear")};
}

void SettingsViewModel::windowShown()
{
    takePendingTab();
}

void SettingsViewModel::takePendingTab()
{
    const std::optional<int> pending = m_appState.pendingSettingsTab();
    if (!pending) {
        return;
    }
    setSelectedTab(*pending);
    // Cleared even when setSelectedTab refused the value, so each request is served once.
    m_appState.setPendingSettingsTab(std::nullopt);
}

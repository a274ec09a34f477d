#pragma once

#include "ui/models/popover/dashboardviewmodel.h"
#include "ui/models/popover/skillcatalog.h"
#include "ui/models/popover/skillsviewmodel.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>

class AppState;
class Pasteboard;
class PromptService;

// The status icon's popover: a way to sign in for a signed-out user; for a signed-in one the navigation bar (tab
// buttons, the credit balance, the avatar) over the screen of the chosen tab. Owns the screens' models and the
// skill and target-model lists they share, which it loads whenever the popover is shown signed in and on every
// sign-in, and forgets, with the dashboard's choices, on signing out.
class PopoverViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(int screen READ screen NOTIFY selectedTabChanged)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString creditsText READ creditsText NOTIFY creditsTextChanged)
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl NOTIFY avatarUrlChanged)
    Q_PROPERTY(QObject *dashboard READ dashboard CONSTANT)
    Q_PROPERTY(QObject *skills READ skills CONSTANT)

public:
    // The popover's tabs, in the navigation bar's order. Settings is never a screen of its own: its button opens
    // the settings window, and the dashboard shows meanwhile.
    enum Tab
    {
        Dashboard = 0,
        History = 1,
        Favorites = 2,
        Skills = 3,
        Settings = 4,
    };
    Q_ENUM(Tab)

    // The settings window's tabs that the popover asks for.
    static constexpr int accountSettingsTab = 0;
    static constexpr int instructionsSettingsTab = 1;

    // Every collaborator must outlive this object.
    PopoverViewModel(AppState &appState, PromptService &prompts, Pasteboard &pasteboard, QObject *parent = nullptr);

    bool signedIn() const;
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);
    // The screen that shows for the selected tab: the tab itself, or the dashboard for settings.
    int screen() const;
    // The tab buttons, each {tab, title, symbol, selectedSymbol}.
    static QVariantList tabs();
    // The balance in decimal, as the credit pill shows it.
    QString creditsText() const;
    // The signed-in user's picture; empty without one or when it is not a URL.
    QUrl avatarUrl() const;

    DashboardViewModel *dashboard() { return &m_dashboard; }
    SkillsViewModel *skills() { return &m_skills; }
    SkillCatalog &catalog() { return m_catalog; }

    // The popover has been shown: signed in, the lists are loaded again.
    Q_INVOKABLE void shown();
    // Before the settings window opens from the credit pill or the avatar: it shows the account tab.
    Q_INVOKABLE void prepareAccountSettings();
    // Before it opens from the instructions chip: it shows the instructions tab.
    Q_INVOKABLE void prepareInstructionsSettings();

Q_SIGNALS:
    void signedInChanged();
    void selectedTabChanged();
    void creditsTextChanged();
    void avatarUrlChanged();

private:
    void onAuthenticationChanged();

    AppState &m_appState;
    SkillCatalog m_catalog;
    DashboardViewModel m_dashboard;
    SkillsViewModel m_skills;
    int m_selectedTab = Dashboard;
};

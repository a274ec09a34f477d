#pragma once

#include <QObject>
#include <QStringList>

class AppState;

// The settings window's tabs and which one shows. Other screens ask for a tab through the application state's
// pending tab, which this model takes (and clears) when the window is shown and whenever it is set afterwards.
class SettingsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
    Q_PROPERTY(QStringList tabSymbols READ tabSymbols CONSTANT)

public:
    enum Tab
    {
        Account = 0,
        Instructions = 1,
        Shortcuts = 2,
        General = 3,
    };

    explicit SettingsViewModel(AppState &appState, QObject *parent = nullptr);

    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);
    QStringList tabTitles() const;
    // The system symbol of each tab, in the same order.
    QStringList tabSymbols() const;

    // The window has been shown: a pending tab request is served now.
    Q_INVOKABLE void windowShown();

Q_SIGNALS:
    void selectedTabChanged();

private:
    void takePendingTab();

    AppState &m_appState;
    int m_selectedTab = Account;
};

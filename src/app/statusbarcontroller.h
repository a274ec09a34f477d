#pragma once

#include <QObject>
#include <QString>

#include <functional>

class AppState;
class Application;
class ProgramServices;
class StatusItem;

// The status item with its popover and menu: a primary click opens or closes the popover, the menu shows the
// credit balance and the main commands.
class StatusBarController : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype creditsItemIndex = 0;

    // Installs the item, the popover and the menu. `openSettings` is the application's way to the settings window.
    StatusBarController(StatusItem &item, AppState &appState, Application &application, ProgramServices &services,
                        std::function<void()> openSettings, QObject *parent = nullptr);

    // "Credits: 100"
    QString creditsTitle() const;

    void handlePrimaryClick();
    bool isPopoverShown();
    void showPopover();
    void closePopover();

    void improveSelectedText();
    void checkForUpdates();
    void openSettings();
    void quit();

private:
    void updateCreditsTitle();

    StatusItem &m_item;
    AppState &m_appState;
    Application &m_application;
    ProgramServices &m_services;
    std::function<void()> m_openSettings;
};

/*
 * Builds the tray menu and routes its entries and clicks to the program's services, the popover
 * and the application. Each action holds a guarded pointer to the controller, so an action that
 * fires after the controller is gone does nothing. The credits entry leads the menu and is
 * rewritten in place by updateCreditsTitle.
 */
#include "app/statusbarcontroller.h"

#include "app/programservices.h"
#include "backend/appstate.h"
#include "platform/application.h"
#include "platform/statusitem.h"
#include "runtime/tasks.h"

#include <QPointer>

// Out-of-line definition of the interface's virtual destructor.
ProgramServices::~ProgramServices() = default;

StatusBarController::StatusBarController(StatusItem &item, AppState &appState, Application &application,
                                         ProgramServices &services, std::function<void()> openSettings, QObject *parent)
    : QObject(parent)
    , m_item(item)
    , m_appState(appState)
    , m_application(application)
    , m_services(services)
    , m_openSettings(std::move(openSettings))
{
    const QPointer<StatusBarController> self(this);
    const auto command = [self](void (StatusBarController::*method)()) {
        return [self, method] {
            if (self) {
                (self->*method)();
            }
        };
    };
    // The credits entry has no action and shows the credits as they stood at construction. It
    // stays current only through updateCreditsTitle.
    QList<StatusMenuItem> menu = {
        {creditsTitle(), {}, {}},
        StatusMenuItem::makeSeparator(),
        {QStringLiteral("Improve Selected Text"), QStringLiteral("p"),
         command(&StatusBarController::improveSelectedText)},
        {QStringLiteral("Show Popover"), QStringLiteral("o"), command(&StatusBarController::showPopover)},
        StatusMenuItem::makeSeparator(),
        {QStringLiteral("Check for Updates..."), {}, command(&StatusBarController::checkForUpdates)},
        {QStringLiteral("Settings..."), QStringLiteral(","), command(&StatusBarController::openSettings)},
        StatusMenuItem::makeSeparator(),
        {QStringLiteral("Quit"), QStringLiteral("q"), command(&StatusBarController::quit)},
    };
    m_item.install(std::move(menu), {command(&StatusBarController::handlePrimaryClick),
                                     command(&StatusBarController::updateCreditsTitle)});
}

QString StatusBarController::creditsTitle() const
{
    // With 42 credits the title reads "Credits: 42".
    return QStringLiteral("Credits: %1").arg(m_appState.credits());
}

void StatusBarController::handlePrimaryClick()
{
    // A primary click toggles the popover: it closes a shown popover and otherwise shows it.
    if (m_item.isPopoverShown()) {
        m_item.closePopover();
    } else {
        showPopover();
    }
}

bool StatusBarController::isPopoverShown()
{
    return m_item.isPopoverShown();
}

void StatusBarController::showPopover()
{
    m_item.showPopover();
}

void StatusBarController::closePopover()
{
    m_item.closePopover();
}

void StatusBarController::improveSelectedText()
{
    // Runs detached, because the flow reports its own outcome and the menu action does not wait
    // for it.
    startDetached(m_services.improveSelectedText(), QStringLiteral("StatusBarController"),
                  QStringLiteral("Improving the selection"));
}

void StatusBarController::checkForUpdates()
{
    m_services.checkForUpdates();
}

void StatusBarController::openSettings()
{
    m_openSettings();
}

void StatusBarController::quit()
{
    m_application.terminate();
}

void StatusBarController::updateCreditsTitle()
{
    m_item.setMenuItemTitle(creditsItemIndex, creditsTitle());
}

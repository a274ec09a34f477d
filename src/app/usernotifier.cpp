/*
 * Gates desktop notifications behind the Show Notifications preference, which is read again on
 * every call so a change applies at once; failure notices are also held back while the popover is
 * visible.
 */
#include "app/usernotifier.h"

#include "app/generalpreferences.h"
#include "platform/desktopnotifications.h"

UserNotifier::UserNotifier(DesktopNotifications &notifications, const UserDefaults &defaults,
                           std::function<bool()> popoverShown)
    : m_notifications(notifications)
    , m_defaults(defaults)
    , m_popoverShown(std::move(popoverShown))
{}

bool UserNotifier::allowed() const
{
    return GeneralPreferences::showNotifications(m_defaults);
}

void UserNotifier::newerVersionFound(const QString &version)
{
    if (allowed()) {
        m_notifications.show(QStringLiteral("Lumora Prompt %1 is available").arg(version),
                             QStringLiteral("Open Check for Updates in the menu to download it."));
    }
}

void UserNotifier::failed(const QString &what, const QString &reason)
{
    // An empty popoverShown callback counts as the popover being closed, so the failure is still
    // shown.
    if (allowed() && !(m_popoverShown && m_popoverShown())) {
        m_notifications.show(QStringLiteral("%1 failed").arg(what), reason);
    }
}

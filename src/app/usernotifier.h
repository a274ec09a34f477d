#pragma once

#include <QString>

#include <functional>

class DesktopNotifications;
class UserDefaults;

// Desktop notifications for what a user would otherwise miss: a newer version found by a check nobody asked for,
// and a transcription or improvement that failed while the popover was closed. Only while "Show Notifications" is
// on; off means none.
class UserNotifier
{
public:
    // `popoverShown` tells whether the popover is on screen now.
    UserNotifier(DesktopNotifications &notifications, const UserDefaults &defaults, std::function<bool()> popoverShown);

    void newerVersionFound(const QString &version);
    // `what` names the operation ("Improvement", "Transcription"); `reason` is the failure's description.
    void failed(const QString &what, const QString &reason);

private:
    bool allowed() const;

    DesktopNotifications &m_notifications;
    const UserDefaults &m_defaults;
    std::function<bool()> m_popoverShown;
};

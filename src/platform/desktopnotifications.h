#pragma once

#include <QString>

// Notifications of the desktop: a short message shown outside the program's windows.
class DesktopNotifications
{
public:
    DesktopNotifications() = default;
    virtual ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications &) = delete;
    DesktopNotifications &operator=(const DesktopNotifications &) = delete;

    // Shows `title` and `body`; never blocks, and a desktop without notifications shows nothing.
    virtual void show(const QString &title, const QString &body) = 0;
};

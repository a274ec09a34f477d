#pragma once

#include "platform/desktopnotifications.h"

// Desktop notifications through the session bus's notification service (org.freedesktop.Notifications), asked
// without waiting for its answer: a desktop without the service shows nothing and the program goes on.
class FreedesktopNotifications : public DesktopNotifications
{
public:
    void show(const QString &title, const QString &body) override;
};

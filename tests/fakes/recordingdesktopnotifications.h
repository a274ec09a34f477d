#pragma once

#include "platform/desktopnotifications.h"

#include <QStringList>

// Desktop notifications that are only recorded, each as "title: body".
class RecordingDesktopNotifications : public DesktopNotifications
{
public:
    QStringList shown;

    void show(const QString &title, const QString &body) override { shown.append(title + QStringLiteral(": ") + body); }
};

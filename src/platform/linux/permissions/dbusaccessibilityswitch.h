#pragma once

#include "platform/accessibilityswitch.h"

#include <QDBusConnection>

// The accessibility service of the session bus (org.a11y.Bus): it answers when its launcher hands out the address
// of the accessibility bus, and its org.a11y.Status IsEnabled property is the toolkit accessibility switch. Every
// call is asynchronous with a deadline.
class DBusAccessibilitySwitch : public AccessibilitySwitch
{
public:
    static constexpr int callTimeoutMs = 1000;

    explicit DBusAccessibilitySwitch(QDBusConnection connection = QDBusConnection::sessionBus());

    QCoro::Task<AccessibilitySwitchState> state() override;
    QCoro::Task<bool> enable() override;

private:
    static QCoro::Task<bool> readEnabled(QDBusConnection connection);

    QDBusConnection m_connection;
};

/*
 * Asks the session bus's accessibility service whether it runs and whether its switch is on, and
 * turns the switch on. state() first asks the launcher for the bus address and reads the switch
 * only when that succeeds. enable() sets the property and then reads it back. Both go through
 * readEnabled(), the one place that parses the value. Each method copies the connection before its
 * first wait.
 */
#include "platform/linux/permissions/dbusaccessibilityswitch.h"

#include "runtime/logger.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace {

const QString service = QStringLiteral("org.a11y.Bus");
const QString path = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString enabledProperty = QStringLiteral("IsEnabled");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

DBusAccessibilitySwitch::DBusAccessibilitySwitch(QDBusConnection connection)
    : m_connection(std::move(connection))
{}

QCoro::Task<AccessibilitySwitchState> DBusAccessibilitySwitch::state()
{
    // A copy: after each wait, nothing of this object is touched.
    QDBusConnection connection = m_connection;
    if (!connection.isConnected()) {
        co_return AccessibilitySwitchState{};
    }
    const QDBusMessage request =
        QDBusMessage::createMethodCall(service, path, QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    QDBusPendingCall call = connection.asyncCall(request, callTimeoutMs);
    co_await call;
    const QDBusMessage reply = call.reply();
    // The service counts as present only when GetAddress returns a reply whose first argument is a
    // non-empty address; an error reply, a timeout or an empty address all give the default state.
    const bool answers = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                         !reply.arguments().constFirst().toString().isEmpty();
    if (!answers) {
        co_return AccessibilitySwitchState{};
    }
    QCoro::Task<bool> reading = readEnabled(std::move(connection));
    const bool enabled = co_await std::move(reading);
    co_return AccessibilitySwitchState{true, enabled};
}

QCoro::Task<bool> DBusAccessibilitySwitch::enable()
{
    QDBusConnection connection = m_connection;
    if (!connection.isConnected()) {
        co_return false;
    }
    QDBusMessage request = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Set"));
    request.setArguments({statusInterface, enabledProperty, QVariant::fromValue(QDBusVariant(true))});
    QDBusPendingCall call = connection.asyncCall(request, callTimeoutMs);
    co_await call;
    // A refused Set is only logged; the read that follows decides the result, so enable() reports
    // the switch as it actually is.
    if (call.isError()) {
        Log::line(u"Permissions",
                  QStringLiteral("The accessibility service refused to turn on: %1").arg(call.error().name()));
    }
    QCoro::Task<bool> reading = readEnabled(std::move(connection));
    co_return co_await std::move(reading);
}

// Static and given its own connection, so nothing of the object is used across its wait.
QCoro::Task<bool> DBusAccessibilitySwitch::readEnabled(QDBusConnection connection)
{
    QDBusMessage request = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Get"));
    request.setArguments({statusInterface, enabledProperty});
    QDBusPendingCall call = connection.asyncCall(request, callTimeoutMs);
    co_await call;
    const QDBusMessage reply = call.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        co_return false;
    }
    // Get answers with the value wrapped in a variant, unwrapped here to a bool; an error or empty
    // reply gives false.
    co_return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

#include "platform/linux/permissions/freedesktopnotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

void FreedesktopNotifications::show(const QString &title, const QString &body)
{
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Program name, no notification to replace, the desktop entry's icon, summary, body, no actions, the desktop
    // entry as a hint, and the server's own time on screen.
    notify << QStringLiteral("Lumora Prompt") << quint32(0) << QStringLiteral("lumora-prompt") << title << body
           << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("lumora-prompt")}}
           << qint32(-1);
    // Sent without waiting for the answer, which only carries the notification's number.
    QDBusConnection::sessionBus().send(notify);
}

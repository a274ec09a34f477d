#include "platform/linux/wayland/waylandglobalshortcuts.h"

#include "platform/linux/wayland/compositorboundshortcuts.h"
#include "platform/linux/wayland/kglobalaccelshortcuts.h"
#include "runtime/logger.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace WaylandGlobalShortcuts {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
// Starting the portal service can take a while; the answer only goes to the log.
constexpr int portalTimeoutMs = 1000;

} // namespace

std::optional<uint> portalVersion(const QDBusConnection &bus)
{
    QDBusConnectionInterface *daemon = bus.interface();
    if (daemon == nullptr || (!daemon->isServiceRegistered(portalService).value() &&
                              !daemon->activatableServiceNames().value().contains(portalService))) {
        return std::nullopt;
    }
    const QDBusMessage asking =
        QDBusMessage::createMethodCall(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"))
        << QStringLiteral("org.freedesktop.portal.GlobalShortcuts") << QStringLiteral("version");
    const QDBusReply<QDBusVariant> version = bus.call(asking, QDBus::Block, portalTimeoutMs);
    if (!version.isValid()) {
        return std::nullopt;
    }
    bool isNumber = false;
    const uint number = version.value().variant().toUInt(&isNumber);
    return isNumber ? std::optional(number) : std::nullopt;
}

std::unique_ptr<GlobalShortcuts> make(const QDBusConnection &bus, const QString &currentDesktop)
{
    const QString component = QStringLiteral("GlobalShortcuts");
    const std::optional<uint> portal = portalVersion(bus);
    Log::line(component, portal ? QStringLiteral("The desktop offers the GlobalShortcuts portal, version %1; it asks "
                                                 "the user for each shortcut, so it is not used")
                                      .arg(*portal)
                                : QStringLiteral("The desktop offers no GlobalShortcuts portal"));
    if (KGlobalAccelShortcuts::canServe(bus, currentDesktop)) {
        Log::line(component, QStringLiteral("Registering the shortcuts with KDE's shortcut service"));
        return std::make_unique<KGlobalAccelShortcuts>(bus);
    }
    Log::line(component, QStringLiteral("This desktop lets no program register shortcuts: bind keys to "
                                        "\"lumora-prompt --improve\" and \"lumora-prompt --voice\" in its settings"));
    return std::make_unique<CompositorBoundShortcuts>();
}

} // namespace WaylandGlobalShortcuts

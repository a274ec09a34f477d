/*
 * Chooses the session platform from the process environment, asking the compositor which
 * interfaces it offers only in a Wayland session. It then builds the services for that choice,
 * falling back to the X11 services when the Wayland ones cannot be set up.
 */
#include "platform/linux/session/sessiondesktop.h"

#include "platform/linux/session/waylanddesktopservices.h"
#include "platform/linux/session/x11desktopservices.h"
#include "platform/linux/wayland/compositorinterfaces.h"
#include "runtime/logger.h"

#include <QGuiApplication>

namespace {

xcb_connection_t *x11Connection(QGuiApplication &app)
{
    const auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

SessionPlatformChoice chooseSessionPlatform()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Outside a Wayland session the compositor is never queried, and choose gets no interface
    // list.
    if (!SessionPlatformChoice::isWaylandSession(environment)) {
        return SessionPlatformChoice::choose(environment, std::nullopt);
    }
    return SessionPlatformChoice::choose(environment, compositorInterfaces());
}

std::unique_ptr<DesktopServices> makeDesktopServices(const SessionPlatformChoice &choice, QGuiApplication &app,
                                                     Scheduler &scheduler)
{
    if (choice.platform == SessionPlatformChoice::Platform::Wayland) {
        // A null result from connect is logged and falls through to the X11 services.
        if (std::unique_ptr<WaylandDesktopServices> wayland = WaylandDesktopServices::connect()) {
            return wayland;
        }
        Log::line(u"AppDelegate", QStringLiteral("The Wayland compositor no longer offers what it did a moment ago: "
                                                 "running without the Wayland services"));
    }
    // x11Connection gives null when the application is not on the X11 platform, and that null is
    // passed on to the X11 services as it is.
    return std::make_unique<X11DesktopServices>(x11Connection(app), scheduler, choice.explanation);
}

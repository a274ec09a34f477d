/*
 * Builds the X11 services on an xcb connection it is given, owning each service it creates but not
 * the connection. Every service is created in the constructor, so the accessors always have an
 * object to return. The explanation of why a Wayland session runs on X11 is handed to the
 * accessibility service.
 */
#include "platform/linux/session/x11desktopservices.h"

#include "platform/linux/desktop/qmloverlaypanel.h"
#include "platform/linux/desktop/qtpasteboard.h"
#include "platform/linux/x11/x11accessibility.h"
#include "platform/linux/x11/x11activewindow.h"
#include "platform/linux/x11/x11globalshortcuts.h"
#include "platform/linux/x11/xtestkeyboardevents.h"

#include <QGuiApplication>

X11DesktopServices::X11DesktopServices(xcb_connection_t *connection, Scheduler &scheduler,
                                       const QString &waylandSessionExplanation)
    : m_connection(connection)
    , m_accessibility(std::make_unique<X11Accessibility>(connection))
    , m_keyboard(std::make_unique<XTestKeyboardEvents>(connection, scheduler))
    , m_shortcuts(std::make_unique<X11GlobalShortcuts>(connection))
    , m_pasteboard(std::make_unique<QtPasteboard>(QGuiApplication::clipboard(), connection))
{
    // Passes on the explanation the session choice gave for running a Wayland session on X11.
    m_accessibility->explainWaylandSession(waylandSessionExplanation);
}

X11DesktopServices::~X11DesktopServices() = default;

Accessibility &X11DesktopServices::accessibility()
{
    return *m_accessibility;
}

KeyboardEvents &X11DesktopServices::keyboard()
{
    return *m_keyboard;
}

GlobalShortcuts &X11DesktopServices::shortcuts()
{
    return *m_shortcuts;
}

Pasteboard &X11DesktopServices::pasteboard()
{
    return *m_pasteboard;
}

std::unique_ptr<OverlayPanel> X11DesktopServices::makeOverlayPanel(UiEngine &ui)
{
    // The panel gets a callback rather than a position: it captures the connection by value and
    // asks for the active window's centre each time it is called.
    return std::make_unique<QmlOverlayPanel>(ui,
                                             [connection = m_connection] { return activeWindowCentre(connection); });
}

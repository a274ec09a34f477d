/*
 * Builds the Wayland desktop services on a compositor connection of their own. connect opens the
 * connection and constructs the object, then rejects it unless data-control is available and a
 * keystroke method was found. The constructor returns early when no keystroke method exists,
 * leaving the pasteboard, accessibility and shortcuts null. connect then discards that object, so
 * the accessors, which dereference their members unchecked, only run on fully built services. The
 * status panel is the layer-shell panel when one can be created, otherwise one that does nothing.
 */
#include "platform/linux/session/waylanddesktopservices.h"

#include "platform/globalshortcuts.h"
#include "platform/keyboardevents.h"
#include "platform/linux/wayland/layershelloverlaypanel.h"
#include "platform/linux/wayland/waylandaccessibility.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylanddatacontrol.h"
#include "platform/linux/wayland/waylandglobalshortcuts.h"
#include "platform/linux/wayland/waylandkeystrokes.h"
#include "platform/linux/wayland/waylandpasteboard.h"
#include "platform/linux/wayland/waylandtoplevels.h"
#include "platform/overlaypanel.h"
#include "runtime/logger.h"

namespace {

// The panel where the compositor has no layer shell: nothing on screen, the improve flow unchanged.
class HiddenOverlayPanel : public OverlayPanel
{
public:
    // Reports no screen area, and every call leaves the screen unchanged.
    std::optional<QRect> activeScreenArea() override { return std::nullopt; }
    void open(QRect /*frame*/, OverlayStatus /*status*/, const QString & /*message*/) override {}
    void show(OverlayStatus /*status*/, const QString & /*message*/) override {}
    void close() override {}
};

} // namespace

std::unique_ptr<WaylandDesktopServices> WaylandDesktopServices::connect()
{
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open();
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<WaylandDesktopServices> services(new WaylandDesktopServices(std::move(connection)));
    // A null keyboard means the constructor stopped early, leaving the other members unbuilt.
    if (!services->m_dataControl->isAvailable() || !services->m_keyboard) {
        return nullptr;
    }
    return services;
}

// m_connection is declared first, so it is already set when the data control and toplevels are
// built on it in this initializer list.
WaylandDesktopServices::WaylandDesktopServices(std::unique_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection))
    , m_dataControl(std::make_unique<WaylandDataControl>(*m_connection, WaylandPasteboard::passwordManagerHintType))
    , m_toplevels(std::make_unique<WaylandToplevels>(*m_connection))
{
    // choose yields either a keyboard or, in `missing`, the message saying why there is none.
    WaylandKeystrokes keystrokes = WaylandKeystrokes::choose(*m_connection);
    m_keyboard = std::move(keystrokes.keyboard);
    if (!m_keyboard) {
        Log::line(u"AppDelegate", keystrokes.missing);
        return;
    }
    // Missing toplevel information is not fatal; it is only logged.
    if (!m_toplevels->isAvailable()) {
        Log::line(u"AppDelegate", QStringLiteral("The compositor does not say which window is active: the selection is "
                                                 "read over the accessibility bus or copied, and a terminal gets the "
                                                 "copy and paste keys of other programs"));
    }
    m_pasteboard = std::make_unique<WaylandPasteboard>(*m_dataControl);
    // The lambda asks for the keyboard at call time, through `this`, rather than copying its
    // current state.
    m_accessibility =
        std::make_unique<WaylandAccessibility>(*m_dataControl, *m_toplevels, [this] { return m_keyboard != nullptr; });
    // The shortcuts are picked from the session bus and the value of XDG_CURRENT_DESKTOP.
    m_shortcuts =
        WaylandGlobalShortcuts::make(QDBusConnection::sessionBus(), qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

// Members are destroyed in reverse order of declaration, so the connection goes last, after
// everything built on it.
WaylandDesktopServices::~WaylandDesktopServices() = default;

Accessibility &WaylandDesktopServices::accessibility()
{
    return *m_accessibility;
}

KeyboardEvents &WaylandDesktopServices::keyboard()
{
    return *m_keyboard;
}

GlobalShortcuts &WaylandDesktopServices::shortcuts()
{
    return *m_shortcuts;
}

Pasteboard &WaylandDesktopServices::pasteboard()
{
    return *m_pasteboard;
}

std::unique_ptr<OverlayPanel> WaylandDesktopServices::makeOverlayPanel(UiEngine &ui)
{
    // When no layer-shell panel can be created, the hidden panel takes its place.
    if (std::unique_ptr<LayerShellOverlayPanel> panel = LayerShellOverlayPanel::create(*m_connection, ui)) {
        return panel;
    }
    return std::make_unique<HiddenOverlayPanel>();
}

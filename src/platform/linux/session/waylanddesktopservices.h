#pragma once

#include "platform/linux/session/desktopservices.h"

#include <memory>

class GlobalShortcuts;
class WaylandAccessibility;
class WaylandConnection;
class WaylandDataControl;
class WaylandPasteboard;
class WaylandToplevels;

// The Wayland services, on the program's own connection to the compositor: the clipboard and the primary selection
// through data-control, keys through a virtual keyboard or KDE's fake input, the shortcuts through KDE's global
// shortcuts or the compositor's bindings of the command-line actions, the status panel on the layer shell.
class WaylandDesktopServices : public DesktopServices
{
public:
    // None when the compositor does not answer. Blocks on the compositor: only at start.
    static std::unique_ptr<WaylandDesktopServices> connect();
    ~WaylandDesktopServices() override;

    Accessibility &accessibility() override;
    KeyboardEvents &keyboard() override;
    GlobalShortcuts &shortcuts() override;
    Pasteboard &pasteboard() override;
    // The layer-shell panel; one that shows nothing when the compositor offers no layer shell, since a window of
    // the toolkit would take the focus from the field the result is pasted into.
    std::unique_ptr<OverlayPanel> makeOverlayPanel(UiEngine &ui) override;

private:
    explicit WaylandDesktopServices(std::unique_ptr<WaylandConnection> connection);

    std::unique_ptr<WaylandConnection> m_connection;
    std::unique_ptr<WaylandDataControl> m_dataControl;
    std::unique_ptr<WaylandToplevels> m_toplevels;
    std::unique_ptr<KeyboardEvents> m_keyboard;
    std::unique_ptr<WaylandPasteboard> m_pasteboard;
    std::unique_ptr<WaylandAccessibility> m_accessibility;
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
};

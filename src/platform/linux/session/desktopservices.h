#pragma once

#include <memory>

class Accessibility;
class GlobalShortcuts;
class KeyboardEvents;
class OverlayPanel;
class Pasteboard;
class UiEngine;

// The platform services that reach other programs of the desktop session: reading their selection, sending them
// keys, the clipboard, the global shortcuts and the status panel above their windows. One set per kind of session
// (X11, Wayland), chosen at start.
class DesktopServices
{
public:
    DesktopServices() = default;
    virtual ~DesktopServices();
    DesktopServices(const DesktopServices &) = delete;
    DesktopServices &operator=(const DesktopServices &) = delete;

    virtual Accessibility &accessibility() = 0;
    virtual KeyboardEvents &keyboard() = 0;
    virtual GlobalShortcuts &shortcuts() = 0;
    virtual Pasteboard &pasteboard() = 0;
    // The status panel. Made once the program's QML engine exists, which the panel may draw with.
    virtual std::unique_ptr<OverlayPanel> makeOverlayPanel(UiEngine &ui) = 0;
};

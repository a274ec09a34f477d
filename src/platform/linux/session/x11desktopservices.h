#pragma once

#include "platform/linux/session/desktopservices.h"

#include <QString>

#include <memory>

class QtPasteboard;
class Scheduler;
class X11Accessibility;
class X11GlobalShortcuts;
class XTestKeyboardEvents;
struct xcb_connection_t;

// The X11 services, on the toolkit's own X connection: in an X11 session, and in a Wayland session through XWayland
// when the compositor lacks what the Wayland services need.
class X11DesktopServices : public DesktopServices
{
public:
    // `connection` is the toolkit's X connection, null when it does not run on X11. `waylandSessionExplanation`,
    // when not empty, is what the accessibility alert says about the Wayland session these services run in.
    X11DesktopServices(xcb_connection_t *connection, Scheduler &scheduler, const QString &waylandSessionExplanation);
    ~X11DesktopServices() override;

    Accessibility &accessibility() override;
    KeyboardEvents &keyboard() override;
    GlobalShortcuts &shortcuts() override;
    Pasteboard &pasteboard() override;
    std::unique_ptr<OverlayPanel> makeOverlayPanel(UiEngine &ui) override;

private:
    xcb_connection_t *m_connection;
    std::unique_ptr<X11Accessibility> m_accessibility;
    std::unique_ptr<XTestKeyboardEvents> m_keyboard;
    std::unique_ptr<X11GlobalShortcuts> m_shortcuts;
    std::unique_ptr<QtPasteboard> m_pasteboard;
};

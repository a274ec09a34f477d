#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Which implementations of the selection, clipboard, keystroke, shortcut and panel services the program uses in the
// desktop session it was started in, chosen once at start from the session's environment and, in a Wayland session,
// from the globals the compositor offers.
//
// An X11 session keeps the X11 services. A Wayland session whose compositor offers the clipboard through
// data-control and a way to send keys (a virtual keyboard, or KDE's fake input) gets the Wayland services, with the
// toolkit on its Wayland platform. Any other Wayland session falls back to the X11 services through XWayland when
// an X display is reachable, or cannot be supported; both say which protocol the compositor lacks and what still
// works.
struct SessionPlatformChoice
{
    enum class Platform
    {
        X11,         // an X11 session: the X11 services
        Wayland,     // a Wayland session with every protocol the job needs: the Wayland services
        XWayland,    // a Wayland session that lacks a protocol: the X11 services through XWayland
        Unsupported, // a Wayland session that lacks a protocol and offers no X display
    };
    // How keystrokes reach other programs in a Wayland session.
    enum class Keystrokes
    {
        None,
        VirtualKeyboard, // zwp_virtual_keyboard_manager_v1 (wlroots compositors)
        FakeInput,       // org_kde_kwin_fake_input (KWin, to programs its desktop entry grants it)
    };

    Platform platform = Platform::X11;
    Keystrokes keystrokes = Keystrokes::None;
    // Whether the panel can be a layer-shell surface above every window (zwlr_layer_shell_v1).
    bool layerShell = false;
    // The toolkit platform to ask for through QT_QPA_PLATFORM; empty to leave the toolkit's own choice (and always
    // empty when the user set the variable).
    QByteArray toolkitPlatform;
    // For a Wayland session that is not fully supported: the sentence the accessibility alert shows about what does
    // not work (unsupportedReason for Unsupported, sessionLimitation for XWayland); empty otherwise.
    QString explanation;
    // The start-up log line about the choice; empty in an X11 session.
    QString logLine;

    // The interface names this program's Wayland services speak.
    static constexpr const char *dataControlInterface = "zwlr_data_control_manager_v1";
    static constexpr const char *virtualKeyboardInterface = "zwp_virtual_keyboard_manager_v1";
    static constexpr const char *fakeInputInterface = "org_kde_kwin_fake_input";
    static constexpr const char *layerShellInterface = "zwlr_layer_shell_v1";

    // The choice for a session with `environment` (XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY, QT_QPA_PLATFORM,
    // XDG_CURRENT_DESKTOP) whose compositor offers the globals `offeredInterfaces`; none when no compositor
    // answered. The compositor is asked only in a Wayland session.
    static SessionPlatformChoice choose(const QProcessEnvironment &environment,
                                        const std::optional<QList<QByteArray>> &offeredInterfaces);
    // Whether `environment` describes a Wayland session.
    static bool isWaylandSession(const QProcessEnvironment &environment);
};

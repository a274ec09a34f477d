#pragma once

#include "platform/accessibility.h"
#include "platform/linux/atspi/atspiselectionreader.h"
#include "platform/linux/x11/x11primaryselection.h"

#include <QProcessEnvironment>

struct xcb_connection_t;

// Selection access on an X11 desktop. Trusted whenever an X display with the XTest extension is reachable (X11 has
// no permission to grant).
//
// The focused element's selection is read over the accessibility bus (AtspiSelectionReader), in the application
// whose process owns the focused window when the X-Resource extension tells it. The focused window's own selection
// is PRIMARY, read only when the X client that owns it is the client of the focused top-level window (compared
// through the X-Resource extension): PRIMARY keeps the last selection made anywhere, and text highlighted earlier
// in another program must never be improved and pasted here.
//
// Error values of readFocusedWindowSelection(), besides X11PrimarySelection's: "no focused window", "selection
// owner unknown" (the X-Resource extension is missing), "selection owned by another program" (NoFocusedElement).
class X11Accessibility : public Accessibility
{
public:
    static constexpr double defaultSelectionWaitSeconds = 1.0;

    // `connection` is the application's own X connection (the one whose events Qt dispatches); null when the
    // program does not run on X11.
    explicit X11Accessibility(xcb_connection_t *connection, double selectionWaitSeconds = defaultSelectionWaitSeconds);
    ~X11Accessibility() override;

    bool isProcessTrusted() override;
    bool isProcessTrustedWithPrompt() override;
    QString unsupportedReason() override;
    QString sessionLimitation() override;
    QCoro::Task<SelectionRead> readFocusedElementSelection() override;
    QCoro::Task<SelectionRead> readFocusedWindowSelection() override;
    FocusedProgramKind focusedProgramKind() override;
    void publishSelection(const QString &text) override;

    // In a Wayland session, what the start-up choice found lacking and what still works: replaces the general
    // sentence of sessionLimitation() (through XWayland) or of unsupportedReason() (without an X display).
    void explainWaylandSession(const QString &explanation);

    // The sentence unsupportedReason() gives for a session with `environment` (DISPLAY, WAYLAND_DISPLAY,
    // XDG_SESSION_TYPE) and the given X access; empty when trust is possible.
    static QString unsupportedReasonFor(const QProcessEnvironment &environment, bool hasX11Connection, bool hasXTest);
    // The sentence sessionLimitation() gives: in a Wayland session reached through XWayland, that only X11
    // programs can be worked with; empty otherwise.
    static QString sessionLimitationFor(const QProcessEnvironment &environment, bool hasX11Connection);
    // Whether `environment` describes a Wayland session.
    static bool isWaylandSession(const QProcessEnvironment &environment);

private:
    bool isConnected() const;
    bool hasXTest() const;

    xcb_connection_t *m_connection;
    X11PrimarySelection m_primary;
    AtspiSelectionReader m_accessibilityBus;
    QString m_waylandSessionExplanation;
};

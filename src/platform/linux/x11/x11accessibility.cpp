/*
 * Implements the Accessibility interface on X11. Trust is an error-free X connection that offers
 * XTEST; when that fails, the reason text is chosen from the connection state and the DISPLAY,
 * WAYLAND_DISPLAY and XDG_SESSION_TYPE variables, unless a Wayland explanation was given. The
 * focused element's selection goes through the accessibility bus, aimed at the process of the
 * active window's X client. The focused window's selection is PRIMARY, read through m_primary only
 * after the selection owner and the active window have been found to belong to the same X client.
 */
#include "platform/linux/x11/x11accessibility.h"

#include "platform/linux/x11/x11activewindow.h"
#include "platform/linux/x11/x11clients.h"
#include "platform/linux/x11/x11programkind.h"
#include "platform/linux/x11/xcbreply.h"

#include <QClipboard>
#include <QGuiApplication>

#include <optional>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

X11Accessibility::X11Accessibility(xcb_connection_t *connection, double selectionWaitSeconds)
    : m_connection(connection)
    , m_primary(connection, selectionWaitSeconds)
{
    // Connecting starts here without blocking the constructor; reads through m_accessibilityBus
    // come later.
    m_accessibilityBus.connectInBackground();
}

X11Accessibility::~X11Accessibility() = default;

bool X11Accessibility::isProcessTrusted()
{
    return hasXTest();
}

bool X11Accessibility::isProcessTrustedWithPrompt()
{
    // X11 has no consent dialog: the check is the same.
    return hasXTest();
}

void X11Accessibility::explainWaylandSession(const QString &explanation)
{
    m_waylandSessionExplanation = explanation;
}

QString X11Accessibility::unsupportedReason()
{
    // The Wayland explanation replaces this reason only without a connection; with one it goes to
    // sessionLimitation() instead.
    if (!isConnected() && !m_waylandSessionExplanation.isEmpty()) {
        return m_waylandSessionExplanation;
    }
    return unsupportedReasonFor(QProcessEnvironment::systemEnvironment(), isConnected(), hasXTest());
}

QString X11Accessibility::unsupportedReasonFor(const QProcessEnvironment &environment, bool hasX11Connection,
                                               bool hasXTest)
{
    // An empty string means supported.
    if (hasX11Connection && hasXTest) {
        return {};
    }
    if (hasX11Connection) {
        return QStringLiteral("The X server does not offer the XTEST extension, which Lumora Prompt needs to copy "
                              "and paste in other applications.");
    }
    // Checks go from most to least specific: X reachable but no XTEST, Wayland without DISPLAY,
    // Wayland with DISPLAY but no connection, and otherwise no display at all.
    const bool wayland = isWaylandSession(environment);
    const bool display = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    if (wayland && !display) {
        return QStringLiteral("This Wayland session offers no X11 access, and Lumora Prompt does not support "
                              "Wayland-only desktops yet.");
    }
    if (wayland) {
        return QStringLiteral("Lumora Prompt was started as a Wayland client and cannot reach the X11 display; "
                              "this desktop is not supported yet.");
    }
    return QStringLiteral("No X11 display is reachable, so Lumora Prompt cannot read the selection of other "
                          "applications.");
}

QString X11Accessibility::sessionLimitation()
{
    if (isConnected() && !m_waylandSessionExplanation.isEmpty()) {
        return m_waylandSessionExplanation;
    }
    return sessionLimitationFor(QProcessEnvironment::systemEnvironment(), isConnected());
}

QString X11Accessibility::sessionLimitationFor(const QProcessEnvironment &environment, bool hasX11Connection)
{
    // Without a connection unsupportedReason() already explains the situation, and a plain X11
    // session has no limitation, so both give empty.
    if (!hasX11Connection || !isWaylandSession(environment)) {
        return {};
    }
    return QStringLiteral("This is a Wayland session: Lumora Prompt works with X11 programs only (those that run "
                          "through XWayland). Its shortcut works only while an X11 window has the focus, and it "
                          "cannot read or replace text in Wayland programs.");
}

bool X11Accessibility::isWaylandSession(const QProcessEnvironment &environment)
{
    // Either variable suffices: WAYLAND_DISPLAY set alongside XDG_SESSION_TYPE=x11 still counts as
    // Wayland.
    return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
           environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland");
}

bool X11Accessibility::isConnected() const
{
    // A connection in an error state counts as none, so every caller skips its X requests.
    return m_connection && !xcb_connection_has_error(m_connection);
}

bool X11Accessibility::hasXTest() const
{
    if (!isConnected()) {
        return false;
    }
    // xcb caches the extension data per connection, so repeated checks do not ask the server
    // again.
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
    return xtest && xtest->present;
}

QCoro::Task<SelectionRead> X11Accessibility::readFocusedElementSelection()
{
    // The process id is empty when there is no active window, no X-Resource extension or no local
    // pid, and the reader is then given none.
    const std::optional<X11Client> focused = x11ClientOf(m_connection, activeWindow(m_connection));
    return m_accessibilityBus.read(focused ? focused->processId : std::nullopt);
}

QCoro::Task<SelectionRead> X11Accessibility::readFocusedWindowSelection()
{
    using Outcome = SelectionRead::Outcome;
    if (!isConnected()) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "no X11 display");
    }
    // The owner and the active window are asked in one round trip, and then both their clients in another: the
    // selection's owner is kept waiting as little as possible.
    const xcb_get_selection_owner_cookie_t ownerCookie = xcb_get_selection_owner(m_connection, XCB_ATOM_PRIMARY);
    ActiveWindowQuery activeWindowQuery(m_connection);
    // This wait also covers the active-window requests, which the query object already sent.
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, ownerCookie, nullptr));
    const xcb_window_t focused = activeWindowQuery.window();
    // Both answers are checked only after both have arrived, so neither reply is left pending on
    // an early return.
    if (!owner || owner->owner == XCB_NONE) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "no selection owner");
    }
    if (focused == XCB_NONE) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "no focused window");
    }
    // The windows' order fixes the result's order: index 0 is the owner, index 1 the focused
    // window.
    const std::vector<std::optional<X11Client>> clients = x11ClientsOf(m_connection, {owner->owner, focused});
    const std::optional<X11Client> &ownerClient = clients[0];
    const std::optional<X11Client> &focusedClient = clients[1];
    if (!ownerClient || !focusedClient) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "selection owner unknown");
    }
    // PRIMARY held by a different client is refused even though text is there.
    if (!ownerClient->sameClientAs(*focusedClient)) {
        co_return SelectionRead::failed(Outcome::NoFocusedElement, "selection owned by another program");
    }
    // Failures of the PRIMARY read itself pass through unchanged.
    QCoro::Task<SelectionRead> reading = m_primary.read();
    co_return co_await std::move(reading);
}

FocusedProgramKind X11Accessibility::focusedProgramKind()
{
    if (!isConnected()) {
        // Without a connection the focused program is taken as ordinary.
        return FocusedProgramKind::Ordinary;
    }
    return programKindOfWindow(m_connection, activeWindow(m_connection));
}

void X11Accessibility::publishSelection(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // When the platform clipboard has no selection support, nothing is published and no error is
    // reported.
    if (clipboard && clipboard->supportsSelection()) {
        clipboard->setText(text, QClipboard::Selection);
    }
}

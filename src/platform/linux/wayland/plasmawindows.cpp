/*
 * Follows KDE Plasma's window list. The compositor announces each window by id, a proxy with a
 * listener is made for it, and its app id and active flag go to WaylandToplevels until the window
 * is unmapped. m_windows holds every proxy still alive, so either unmapping or destruction ends
 * each one exactly once, and the manager is destroyed after its windows. Requests are flushed
 * right after they are made.
 */
#include "platform/linux/wayland/plasmawindows.h"

#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylandtoplevels.h"
#include "protocols/plasma-window-management-client-protocol.h"

#include <QString>

#include <wayland-client.h>

namespace {

// Version 4 adds the request that ends a window object; later versions add only events this list does not use.
constexpr std::uint32_t windowManagementVersion = 4;

// Listeners for the events this list does not use.
template <typename Object, typename... Arguments>
void ignore(void * /*data*/, Object * /*object*/, Arguments... /*arguments*/)
{}

} // namespace

std::unique_ptr<PlasmaWindows> PlasmaWindows::create(WaylandConnection &connection, WaylandToplevels &toplevels)
{
    if (!connection.offers(org_kde_plasma_window_management_interface)) {
        return nullptr;
    }
    // Binds at the lower of the compositor's version and windowManagementVersion; for example, a
    // compositor at version 16 gives version 4.
    auto *manager = connection.bind<org_kde_plasma_window_management>(org_kde_plasma_window_management_interface,
                                                                      windowManagementVersion);
    if (manager == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<PlasmaWindows>(new PlasmaWindows(connection, toplevels, manager));
}

PlasmaWindows::PlasmaWindows(WaylandConnection &connection, WaylandToplevels &toplevels,
                             org_kde_plasma_window_management *manager)
    : m_connection(connection)
    , m_toplevels(toplevels)
    , m_manager(manager)
{
    using Manager = org_kde_plasma_window_management;
    // The table follows the protocol's event order. Only the second entry, the announcement of a
    // window by id, is handled; the other four are ignored.
    static const org_kde_plasma_window_management_listener managerListener = {
        &ignore<Manager, std::uint32_t>, &windowAdded, &ignore<Manager, wl_array *>, &ignore<Manager, const char *>,
        &ignore<Manager, std::uint32_t, const char *>};
    // `this` is the listener data that windowAdded casts back.
    org_kde_plasma_window_management_add_listener(m_manager, &managerListener, this);
    m_connection.flush();
}

PlasmaWindows::~PlasmaWindows()
{
    // Ends every window proxy still listed, then the manager; unmapped windows were already
    // removed from the list.
    for (org_kde_plasma_window *window : std::as_const(m_windows)) {
        org_kde_plasma_window_destroy(window);
    }
    org_kde_plasma_window_management_destroy(m_manager);
    // Flushed so the destroy requests reach the compositor now rather than when the loop next
    // sleeps.
    m_connection.flush();
}

void PlasmaWindows::windowAdded(void *data, org_kde_plasma_window_management *manager, std::uint32_t id)
{
    using Window = org_kde_plasma_window;
    // The entries follow the protocol's window event order. Only app id, state and unmapped reach
    // this class; the rest are ignored.
    static const org_kde_plasma_window_listener windowListener = {
        &ignore<Window, const char *>,                                             // title
        &appIdChanged,                                                             //
        &stateChanged,                                                             //
        &ignore<Window, std::int32_t>,                                             // virtual desktop
        &ignore<Window, const char *>,                                             // themed icon name
        &unmapped,                                                                 //
        &ignore<Window>,                                                           // initial state
        &ignore<Window, Window *>,                                                 // parent window
        &ignore<Window, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t>, // geometry
        &ignore<Window>,                                                           // icon
        &ignore<Window, std::uint32_t>,                                            // process id
        &ignore<Window, const char *>,                                             // virtual desktop entered
        &ignore<Window, const char *>,                                             // virtual desktop left
        &ignore<Window, const char *, const char *>,                               // application menu
        &ignore<Window, const char *>,                                             // activity entered
        &ignore<Window, const char *>,                                             // activity left
        &ignore<Window, const char *>,                                             // resource name
    };
    auto *self = static_cast<PlasmaWindows *>(data);
    org_kde_plasma_window *window = org_kde_plasma_window_management_get_window(manager, id);
    org_kde_plasma_window_add_listener(window, &windowListener, self);
    // Listed so that the destructor ends the proxy if the window is never unmapped.
    self->m_windows.append(window);
    // Sends the get_window request at once so that the compositor starts sending this window's
    // events.
    self->m_connection.flush();
}

void PlasmaWindows::appIdChanged(void *data, org_kde_plasma_window *window, const char *appId)
{
    // The compositor's string is converted from UTF-8 into a QString, and the window proxy
    // identifies the window to WaylandToplevels.
    static_cast<PlasmaWindows *>(data)->m_toplevels.noteAppId(window, QString::fromUtf8(appId));
}

void PlasmaWindows::stateChanged(void *data, org_kde_plasma_window *window, std::uint32_t flags)
{
    // Only the ACTIVE bit counts: flags with ACTIVE and any other bits set give true, and flags
    // without it give false.
    static_cast<PlasmaWindows *>(data)->m_toplevels.noteActivated(
        window, (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) != 0);
}

void PlasmaWindows::unmapped(void *data, org_kde_plasma_window *window)
{
    auto *self = static_cast<PlasmaWindows *>(data);
    // The window is forgotten and unlisted before its proxy is destroyed, so neither
    // WaylandToplevels nor the destructor holds it or ends it again.
    self->m_toplevels.forget(window);
    self->m_windows.removeOne(window);
    org_kde_plasma_window_destroy(window);
}

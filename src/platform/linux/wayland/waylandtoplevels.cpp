#include "platform/linux/wayland/waylandtoplevels.h"

#include "platform/linux/wayland/plasmawindows.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "protocols/wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

namespace {

// Listeners for the events this class does not use.
void ignoreString(void * /*data*/, zwlr_foreign_toplevel_handle_v1 * /*handle*/, const char * /*value*/) {}
void ignoreOutput(void * /*data*/, zwlr_foreign_toplevel_handle_v1 * /*handle*/, wl_output * /*output*/) {}
void ignoreDone(void * /*data*/, zwlr_foreign_toplevel_handle_v1 * /*handle*/) {}
void ignoreParent(void * /*data*/, zwlr_foreign_toplevel_handle_v1 * /*handle*/,
                  zwlr_foreign_toplevel_handle_v1 * /*parent*/)
{}

bool hasActivatedState(const wl_array *state)
{
    const auto *values = static_cast<const std::uint32_t *>(state->data);
    for (std::size_t i = 0; i < state->size / sizeof(std::uint32_t); ++i) {
        if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) {
            return true;
        }
    }
    return false;
}

} // namespace

WaylandToplevels::WaylandToplevels(WaylandConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_manager(connection.bind<zwlr_foreign_toplevel_manager_v1>(zwlr_foreign_toplevel_manager_v1_interface, 3))
{
    if (m_manager == nullptr) {
        m_plasmaWindows = PlasmaWindows::create(connection, *this);
        return;
    }
    static const zwlr_foreign_toplevel_manager_v1_listener managerListener = {&toplevelAdded, &managerFinished};
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &managerListener, this);
    m_connection.flush();
}

WaylandToplevels::~WaylandToplevels()
{
    m_plasmaWindows.reset();
    for (zwlr_foreign_toplevel_handle_v1 *handle : std::as_const(m_handles)) {
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    }
    if (m_manager != nullptr) {
        zwlr_foreign_toplevel_manager_v1_stop(m_manager);
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_manager));
    }
    m_connection.flush();
}

std::optional<WaylandToplevels::Activated> WaylandToplevels::activated() const
{
    std::optional<Activated> latest;
    for (const Toplevel &toplevel : m_toplevels) {
        if (toplevel.activated && (!latest || toplevel.activatedOrder > latest->activatedOrder)) {
            latest = Activated{toplevel.appId, toplevel.activatedOrder};
        }
    }
    return latest;
}

void WaylandToplevels::noteAppId(const void *window, const QString &appId)
{
    m_toplevels[window].appId = appId;
}

// The moment a window becomes activated is numbered; the state is sent again on other changes (a maximised window,
// a new title), which leave that number as it was.
void WaylandToplevels::noteActivated(const void *window, bool activated)
{
    Toplevel &toplevel = m_toplevels[window];
    if (activated && !toplevel.activated) {
        toplevel.activatedOrder = m_connection.nextEventOrder();
    }
    toplevel.activated = activated;
}

void WaylandToplevels::forget(const void *window)
{
    m_toplevels.remove(window);
}

void WaylandToplevels::toplevelAdded(void *data, zwlr_foreign_toplevel_manager_v1 * /*manager*/,
                                     zwlr_foreign_toplevel_handle_v1 *handle)
{
    static const zwlr_foreign_toplevel_handle_v1_listener handleListener = {
        &ignoreString, &appIdChanged, &ignoreOutput, &ignoreOutput, &stateChanged, &ignoreDone, &closed, &ignoreParent};
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, data);
    auto *self = static_cast<WaylandToplevels *>(data);
    self->m_handles.append(handle);
    self->m_toplevels.insert(handle, {});
}

void WaylandToplevels::managerFinished(void *data, zwlr_foreign_toplevel_manager_v1 *manager)
{
    wl_proxy_destroy(reinterpret_cast<wl_proxy *>(manager));
    static_cast<WaylandToplevels *>(data)->m_manager = nullptr;
}

void WaylandToplevels::appIdChanged(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *appId)
{
    static_cast<WaylandToplevels *>(data)->noteAppId(handle, QString::fromUtf8(appId));
}

void WaylandToplevels::stateChanged(void *data, zwlr_foreign_toplevel_handle_v1 *handle, wl_array *state)
{
    static_cast<WaylandToplevels *>(data)->noteActivated(handle, hasActivatedState(state));
}

void WaylandToplevels::closed(void *data, zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto *self = static_cast<WaylandToplevels *>(data);
    self->forget(handle);
    self->m_handles.removeOne(handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

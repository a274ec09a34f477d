#include "platform/linux/wayland/compositorinterfaces.h"

#include <wayland-client.h>

namespace {

void globalAdded(void *data, wl_registry * /*registry*/, std::uint32_t /*name*/, const char *interface,
                 std::uint32_t /*version*/)
{
    static_cast<QList<QByteArray> *>(data)->append(QByteArray(interface));
}

void globalRemoved(void * /*data*/, wl_registry * /*registry*/, std::uint32_t /*name*/) {}

} // namespace

std::optional<QList<QByteArray>> compositorInterfaces(const QByteArray &socket)
{
    wl_display *display = wl_display_connect(socket.isEmpty() ? nullptr : socket.constData());
    if (display == nullptr) {
        return std::nullopt;
    }
    QList<QByteArray> interfaces;
    static const wl_registry_listener listener = {&globalAdded, &globalRemoved};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &interfaces);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) {
        return std::nullopt;
    }
    return interfaces;
}

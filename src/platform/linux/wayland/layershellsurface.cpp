#include "platform/linux/wayland/layershellsurface.h"

#include "platform/linux/wayland/waylandshmbuffer.h"
#include "protocols/wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QImage>

#include <algorithm>
#include <wayland-client.h>

LayerShellSurface::LayerShellSurface(const Globals &globals, const Placement &placement, const char *role,
                                     QObject *parent)
    : QObject(parent)
    , m_shm(globals.shm)
    , m_surface(wl_compositor_create_surface(globals.compositor))
    , m_requestedSize(placement.size)
{
    // An empty input region: clicks and pointer motion reach the windows below.
    wl_region *nothing = wl_compositor_create_region(globals.compositor);
    wl_surface_set_input_region(m_surface, nothing);
    wl_region_destroy(nothing);

    m_layer = zwlr_layer_shell_v1_get_layer_surface(globals.layerShell, m_surface, nullptr,
                                                    ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, role);
    static const zwlr_layer_surface_v1_listener listener = {&LayerShellSurface::configure,
                                                            &LayerShellSurface::closedByCompositor};
    zwlr_layer_surface_v1_add_listener(m_layer, &listener, this);
    // An invalid size counts as zero: sway 1.7 aborts on a huge one.
    zwlr_layer_surface_v1_set_size(m_layer, std::uint32_t(std::max(0, placement.size.width())),
                                   std::uint32_t(std::max(0, placement.size.height())));
    zwlr_layer_surface_v1_set_anchor(m_layer, placement.anchors);
    // Zero: the compositor keeps the surface off the space that bars and panels reserve.
    zwlr_layer_surface_v1_set_exclusive_zone(m_layer, 0);
    zwlr_layer_surface_v1_set_margin(m_layer, placement.margins.top(), placement.margins.right(),
                                     placement.margins.bottom(), placement.margins.left());
    zwlr_layer_surface_v1_set_keyboard_interactivity(m_layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // The first commit carries no picture: the compositor answers it with the surface's size.
    wl_surface_commit(m_surface);
}

LayerShellSurface::~LayerShellSurface()
{
    if (m_frame != nullptr) {
        wl_callback_destroy(m_frame);
    }
    zwlr_layer_surface_v1_destroy(m_layer);
    wl_surface_destroy(m_surface);
}

void LayerShellSurface::present(const QImage &image)
{
    if (!canPresent()) {
        return;
    }
    WaylandShmBuffer *buffer = freeBuffer(m_size);
    if (buffer == nullptr) {
        return;
    }
    wl_surface_attach(m_surface, buffer->take(image), 0, 0);
    wl_surface_damage_buffer(m_surface, 0, 0, m_size.width(), m_size.height());
    m_frame = wl_surface_frame(m_surface);
    static const wl_callback_listener frameListener = {&LayerShellSurface::frameCallbackDone};
    wl_callback_add_listener(m_frame, &frameListener, this);
    wl_surface_commit(m_surface);
}

// A buffer the compositor is not reading, made when every one is busy; the compositor releases them quickly, so
// two or three are kept.
WaylandShmBuffer *LayerShellSurface::freeBuffer(QSize size)
{
    std::erase_if(m_buffers, [size](const auto &buffer) { return buffer->size() != size && !buffer->isBusy(); });
    for (const auto &buffer : m_buffers) {
        if (!buffer->isBusy()) {
            return buffer.get();
        }
    }
    std::unique_ptr<WaylandShmBuffer> made = WaylandShmBuffer::create(m_shm, size);
    if (made == nullptr) {
        return nullptr;
    }
    m_buffers.push_back(std::move(made));
    return m_buffers.back().get();
}

void LayerShellSurface::configure(void *data, zwlr_layer_surface_v1 *layer, std::uint32_t serial, std::uint32_t width,
                                  std::uint32_t height)
{
    auto *self = static_cast<LayerShellSurface *>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // A zero dimension leaves the choice to us: the size asked for.
    self->m_size = QSize(width != 0 ? int(width) : self->m_requestedSize.width(),
                         height != 0 ? int(height) : self->m_requestedSize.height());
    self->m_configured = true;
    Q_EMIT self->configured(self->m_size);
}

void LayerShellSurface::closedByCompositor(void *data, zwlr_layer_surface_v1 * /*layer*/)
{
    auto *self = static_cast<LayerShellSurface *>(data);
    self->m_configured = false;
    Q_EMIT self->closed();
}

void LayerShellSurface::frameCallbackDone(void *data, wl_callback *callback, std::uint32_t /*time*/)
{
    auto *self = static_cast<LayerShellSurface *>(data);
    wl_callback_destroy(callback);
    self->m_frame = nullptr;
    Q_EMIT self->frameDone();
}

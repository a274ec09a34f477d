#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class WaylandShmBuffer;
struct wl_callback;
struct wl_compositor;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

// A surface in the overlay layer of an output, above every window: it never takes keyboard focus and pointer
// input passes through it to what lies below. The compositor places it by its anchors and margins, keeping it off
// the space that panels and bars reserve, and answers with the size it gets (`configured`). Pictures are shown one
// per frame of the output: after `present`, the next waits for `frameDone`.
class LayerShellSurface : public QObject
{
    Q_OBJECT

public:
    // The compositor's objects the surface is made with; they outlive it.
    struct Globals
    {
        wl_compositor *compositor = nullptr;
        wl_shm *shm = nullptr;
        zwlr_layer_shell_v1 *layerShell = nullptr;
    };

    // Which edges of the output the surface holds to (bits of the protocol's anchor enum), how far from them, and
    // its size; a zero dimension stretches between two opposite anchors.
    struct Placement
    {
        std::uint32_t anchors = 0;
        QMargins margins;
        QSize size;
    };

    // Asks for the surface on the output the compositor chooses; `role` names it to the compositor ("lumora-...").
    LayerShellSurface(const Globals &globals, const Placement &placement, const char *role, QObject *parent = nullptr);
    ~LayerShellSurface() override;
    LayerShellSurface(const LayerShellSurface &) = delete;
    LayerShellSurface &operator=(const LayerShellSurface &) = delete;

    // Whether the compositor has given the surface its size, and the size (in logical pixels).
    bool isConfigured() const { return m_configured; }
    QSize size() const { return m_size; }
    // Whether a picture may be shown now: configured, and the last one has been drawn.
    bool canPresent() const { return m_configured && m_frame == nullptr; }
    // Shows `image` (premultiplied ARGB, the surface's size) from the compositor's next frame on.
    void present(const QImage &image);

Q_SIGNALS:
    void configured(QSize size);
    // The compositor drew the last picture: the next may follow.
    void frameDone();
    // The compositor will not show the surface again (its output went away).
    void closed();

private:
    WaylandShmBuffer *freeBuffer(QSize size);
    static void configure(void *data, zwlr_layer_surface_v1 *layer, std::uint32_t serial, std::uint32_t width,
                          std::uint32_t height);
    static void closedByCompositor(void *data, zwlr_layer_surface_v1 *layer);
    static void frameCallbackDone(void *data, wl_callback *callback, std::uint32_t time);

    wl_shm *m_shm = nullptr;
    wl_surface *m_surface = nullptr;
    zwlr_layer_surface_v1 *m_layer = nullptr;
    wl_callback *m_frame = nullptr;
    std::vector<std::unique_ptr<WaylandShmBuffer>> m_buffers;
    QSize m_requestedSize;
    QSize m_size;
    bool m_configured = false;
};

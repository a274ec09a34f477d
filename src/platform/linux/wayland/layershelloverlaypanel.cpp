#include "platform/linux/wayland/layershelloverlaypanel.h"

#include "platform/linux/wayland/offscreenquickscene.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#include "ui/uiengine.h"

#include <QQuickItem>

#include <wayland-client.h>

namespace {

// Version 4 names keyboard interactivity "none" as every version does, and lets the shell be destroyed.
constexpr std::uint32_t layerShellVersion = 4;
// Version 4 brings damage in buffer pixels.
constexpr std::uint32_t compositorVersion = 4;

constexpr std::uint32_t allEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

} // namespace

std::unique_ptr<LayerShellOverlayPanel> LayerShellOverlayPanel::create(WaylandConnection &connection, UiEngine &ui)
{
    if (!connection.offers(zwlr_layer_shell_v1_interface) || !connection.offers(wl_compositor_interface) ||
        !connection.offers(wl_shm_interface)) {
        return nullptr;
    }
    LayerShellSurface::Globals globals;
    globals.compositor = connection.bind<wl_compositor>(wl_compositor_interface, compositorVersion);
    globals.shm = connection.bind<wl_shm>(wl_shm_interface, 1);
    globals.layerShell = connection.bind<zwlr_layer_shell_v1>(zwlr_layer_shell_v1_interface, layerShellVersion);
    std::unique_ptr<LayerShellOverlayPanel> panel(new LayerShellOverlayPanel(ui, globals));
    connection.roundtrip();
    return panel;
}

LayerShellOverlayPanel::LayerShellOverlayPanel(UiEngine &ui, const LayerShellSurface::Globals &globals)
    : m_ui(ui)
    , m_globals(globals)
{
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(0);
    connect(&m_frameTimer, &QTimer::timeout, this, &LayerShellOverlayPanel::drawFrame);
    watchUsableArea();
}

LayerShellOverlayPanel::~LayerShellOverlayPanel()
{
    m_surface.reset();
    m_usableArea.reset();
    m_scene.reset();
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(m_globals.layerShell)) >=
        ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
        zwlr_layer_shell_v1_destroy(m_globals.layerShell);
    } else {
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_globals.layerShell));
    }
    wl_shm_destroy(m_globals.shm);
    wl_compositor_destroy(m_globals.compositor);
}

// A surface that is never shown, stretched over the output's usable area: the compositor tells its size, again
// whenever a bar or panel takes or frees space.
void LayerShellOverlayPanel::watchUsableArea()
{
    m_usableArea = std::make_unique<LayerShellSurface>(
        m_globals, LayerShellSurface::Placement{allEdges, QMargins(), QSize(0, 0)}, "lumora-usable-area");
    // Its output went away: measure on the one the compositor chooses now.
    connect(m_usableArea.get(), &LayerShellSurface::closed, this, &LayerShellOverlayPanel::watchUsableArea,
            Qt::QueuedConnection);
}

std::optional<QRect> LayerShellOverlayPanel::activeScreenArea()
{
    if (m_usableArea == nullptr || !m_usableArea->isConfigured() || m_usableArea->size().isEmpty()) {
        return std::nullopt;
    }
    return QRect(QPoint(0, 0), m_usableArea->size());
}

void LayerShellOverlayPanel::open(QRect frame, OverlayStatus, const QString &)
{
    close();
    OffscreenQuickScene *view = scene();
    if (view == nullptr || frame.isEmpty()) {
        return;
    }
    view->resize(frame.size());
    // Each opening fades in anew.
    if (QObject *fadeIn = view->rootItem()->findChild<QObject *>(QStringLiteral("fadeIn"))) {
        QMetaObject::invokeMethod(fadeIn, "restart");
    }
    // Held to the top-left corner of the usable area at the frame's offset, the compositor keeps it off bars too.
    const QMargins offset(frame.x(), frame.y(), 0, 0);
    m_surface = std::make_unique<LayerShellSurface>(
        m_globals,
        LayerShellSurface::Placement{ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT, offset,
                                     frame.size()},
        "lumora-overlay");
    connect(m_surface.get(), &LayerShellSurface::configured, this, [this](QSize size) {
        m_scene->resize(size);
        scheduleFrame();
    });
    connect(m_surface.get(), &LayerShellSurface::frameDone, this, [this] {
        Q_EMIT presented();
        if (m_changed) {
            scheduleFrame();
        }
    });
    connect(m_surface.get(), &LayerShellSurface::closed, this, &LayerShellOverlayPanel::close, Qt::QueuedConnection);
    m_changed = true;
}

void LayerShellOverlayPanel::show(OverlayStatus, const QString &)
{
    // The view shows the status and message from the overlay's view model.
}

void LayerShellOverlayPanel::close()
{
    m_frameTimer.stop();
    m_surface.reset();
    m_changed = false;
}

QQuickItem *LayerShellOverlayPanel::rootItem() const
{
    return m_surface != nullptr && m_scene != nullptr ? m_scene->rootItem() : nullptr;
}

// The view, loaded on first use and kept; null when it does not load.
OffscreenQuickScene *LayerShellOverlayPanel::scene()
{
    if (m_scene == nullptr) {
        m_scene =
            std::make_unique<OffscreenQuickScene>(*m_ui.engine(), UiEngine::viewUrl(QStringLiteral("OverlayPanel")));
        connect(m_scene.get(), &OffscreenQuickScene::changed, this, [this] {
            m_changed = true;
            scheduleFrame();
        });
    }
    return m_scene->rootItem() != nullptr ? m_scene.get() : nullptr;
}

// Draws on the next turn of the main loop, so that the changes of one turn make one picture.
void LayerShellOverlayPanel::scheduleFrame()
{
    if (m_surface != nullptr && !m_frameTimer.isActive()) {
        m_frameTimer.start();
    }
}

// Draws the view and shows it, unless the compositor has not yet drawn the last picture: then its frame callback
// brings the next one.
void LayerShellOverlayPanel::drawFrame()
{
    if (m_surface == nullptr || !m_surface->canPresent() || !m_changed) {
        return;
    }
    m_changed = false;
    m_surface->present(m_scene->render());
}

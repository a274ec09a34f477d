#pragma once

#include "platform/linux/wayland/layershellsurface.h"
#include "platform/overlaypanel.h"

#include <QObject>
#include <QTimer>

#include <memory>

class OffscreenQuickScene;
class QQuickItem;
class UiEngine;
class WaylandConnection;

// The status panel on a Wayland compositor with a layer shell: the program's QML panel (`OverlayPanel`, showing
// the overlay's view model `Overlay`) drawn offscreen and shown on a surface in the overlay layer, which stays
// above every window, never takes focus and lets clicks through. A new picture goes out when the view changes,
// at most one per frame of the output; nothing is drawn while nothing changes.
//
// Coordinates are the output's logical pixels with the origin at the top-left of its usable area (the output less
// what bars and panels reserve), as the compositor tells it for a hidden surface stretched over that area; the
// output is the one the compositor chooses for new surfaces (on sway the focused one).
class LayerShellOverlayPanel : public QObject, public OverlayPanel
{
    Q_OBJECT

public:
    // A panel on `connection`, drawn from `ui`'s engine; both outlive it. None when the compositor offers no layer
    // shell. Waits once for the compositor to tell the usable area: call it at start-up.
    static std::unique_ptr<LayerShellOverlayPanel> create(WaylandConnection &connection, UiEngine &ui);
    ~LayerShellOverlayPanel() override;

    std::optional<QRect> activeScreenArea() override;
    void open(QRect frame, OverlayStatus status, const QString &message) override;
    void show(OverlayStatus status, const QString &message) override;
    void close() override;

    // The open panel's view; null when none is open. For tests.
    QQuickItem *rootItem() const;

Q_SIGNALS:
    // A picture of the open panel is on the screen.
    void presented();

private:
    LayerShellOverlayPanel(UiEngine &ui, const LayerShellSurface::Globals &globals);
    void watchUsableArea();
    OffscreenQuickScene *scene();
    void scheduleFrame();
    void drawFrame();

    UiEngine &m_ui;
    LayerShellSurface::Globals m_globals;
    std::unique_ptr<LayerShellSurface> m_usableArea;
    std::unique_ptr<OffscreenQuickScene> m_scene;
    std::unique_ptr<LayerShellSurface> m_surface;
    QTimer m_frameTimer;
    bool m_changed = false;
};

#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;
class QUrl;

// A QML view drawn into a picture instead of a window, by the software scene graph, so that any surface can show
// it. Animations and bindings run as in a window; `changed` says a new picture is due, and `render` draws it
// (only what changed since the last one). Needs the software Qt Quick backend (see chooseQuickRenderer).
class OffscreenQuickScene : public QObject
{
    Q_OBJECT

public:
    // Loads the view at `source` (an Item root) on `engine`; errors are logged and leave the scene empty.
    OffscreenQuickScene(QQmlEngine &engine, const QUrl &source);
    ~OffscreenQuickScene() override;
    OffscreenQuickScene(const OffscreenQuickScene &) = delete;
    OffscreenQuickScene &operator=(const OffscreenQuickScene &) = delete;

    // The view's root item; null when the view did not load.
    QQuickItem *rootItem() const { return m_root; }
    // Sizes the view and its picture.
    void resize(QSize size);
    // Draws the view as it is now; the picture stays valid until the next call.
    const QImage &render();

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<QQuickRenderControl> m_control;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_root = nullptr;
    QImage m_picture;
    bool m_initialized = false;
};

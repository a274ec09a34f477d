/*
 * Renders a QML view offscreen: a QQuickRenderControl drives a QQuickWindow whose render target is
 * a premultiplied ARGB QImage. The constructor loads the view and forwards the control's render
 * and scene signals as `changed`. `resize` must set a size before `render` paints anything, and
 * each resize replaces the picture and points the window at it again.
 */
#include "platform/linux/wayland/offscreenquickscene.h"

#include "runtime/logger.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

OffscreenQuickScene::OffscreenQuickScene(QQmlEngine &engine, const QUrl &source)
    : m_control(std::make_unique<QQuickRenderControl>())
    , m_window(std::make_unique<QQuickWindow>(m_control.get()))
{
    m_window->setColor(Qt::transparent);
    QQmlComponent component(&engine, source);
    QObject *made = component.create();
    // A root that is not a QQuickItem, or a failed load, is deleted and leaves m_root null; the
    // window stays usable but empty.
    m_root = qobject_cast<QQuickItem *>(made);
    if (m_root == nullptr) {
        delete made;
        Log::line(u"Overlay", QStringLiteral("The panel did not load: %1").arg(component.errorString().trimmed()));
        return;
    }
    // The root needs both parents: the QObject parent ties its lifetime to the content item, and
    // the item parent puts it into the drawn scene.
    m_root->setParent(m_window->contentItem());
    m_root->setParentItem(m_window->contentItem());
    connect(m_control.get(), &QQuickRenderControl::renderRequested, this, &OffscreenQuickScene::changed);
    connect(m_control.get(), &QQuickRenderControl::sceneChanged, this, &OffscreenQuickScene::changed);
    // The software scene graph paints into a QImage and needs no graphics device, which the control's
    // initialization would make; another backend cannot paint into a picture.
    m_initialized = m_window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (!m_initialized) {
        Log::line(u"Overlay", QStringLiteral("The panel is drawn only by the software Qt Quick backend"));
    }
}

OffscreenQuickScene::~OffscreenQuickScene()
{
    // The window's items go before the control that draws them.
    m_window.reset();
}

void OffscreenQuickScene::resize(QSize size)
{
    // The same size keeps the current picture and what is painted in it.
    if (size == m_picture.size()) {
        return;
    }
    m_window->setGeometry(QRect(QPoint(0, 0), size));
    m_window->contentItem()->setSize(size);
    if (m_root != nullptr) {
        m_root->setSize(size);
    }
    m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(Qt::transparent);
    m_window->setRenderTarget(QQuickRenderTarget::fromPaintDevice(&m_picture));
}

const QImage &OffscreenQuickScene::render()
{
    // Without the software backend or a size, the picture is returned unchanged, possibly null.
    if (m_initialized && !m_picture.isNull()) {
        m_control->polishItems();
        m_control->beginFrame();
        m_control->sync();
        m_control->render();
        m_control->endFrame();
    }
    return m_picture;
}

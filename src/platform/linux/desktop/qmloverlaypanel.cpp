#include "platform/linux/desktop/qmloverlaypanel.h"

#include "ui/uiengine.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>
#include <QSurfaceFormat>

namespace {

// The xcb platform reads this window property for the _NET_WM_WINDOW_TYPE it sets; 0x800 is its notification type.
// Window managers neither focus nor place such windows like application windows.
constexpr const char *xcbWindowTypeProperty = "_q_xcb_wm_window_type";
constexpr int xcbNotificationType = 0x800;
// Tells the xcb platform to map the window with a zero user time, so window managers do not activate it.
constexpr const char *showWithoutActivatingProperty = "_q_showWithoutActivating";

// The screen showing the native pixel `point`. Qt keeps a screen's native origin and scales only its size.
const QScreen *screenAtNativePoint(QPoint point)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect native(screen->geometry().topLeft(), screen->geometry().size() * screen->devicePixelRatio());
        if (native.contains(point)) {
            return screen;
        }
    }
    return nullptr;
}

} // namespace

QmlOverlayPanel::QmlOverlayPanel(UiEngine &ui, WindowLocator activeWindowCentre)
    : m_ui(ui)
    , m_activeWindowCentre(std::move(activeWindowCentre))
{}

QmlOverlayPanel::~QmlOverlayPanel()
{
    close();
}

std::optional<QRect> QmlOverlayPanel::activeScreenArea()
{
    const std::optional<QPoint> centre = m_activeWindowCentre ? m_activeWindowCentre() : std::nullopt;
    const QScreen *screen = centre ? screenAtNativePoint(*centre) : nullptr;
    if (screen == nullptr) {
        const QWindow *focused = QGuiApplication::focusWindow();
        screen = focused != nullptr ? focused->screen() : QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return std::nullopt;
    }
    return screen->availableGeometry();
}

QQuickView *QmlOverlayPanel::view()
{
    if (m_view != nullptr) {
        return m_view;
    }
    QQuickView *view = m_ui.view(QStringLiteral("OverlayPanel"));
    if (view == nullptr) {
        return nullptr;
    }
    view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowTransparentForInput);
    view->setProperty(xcbWindowTypeProperty, xcbNotificationType);
    view->setProperty(showWithoutActivatingProperty, true);
    QSurfaceFormat format = view->format();
    format.setAlphaBufferSize(8);
    view->setFormat(format);
    view->setColor(Qt::transparent);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view = view;
    return m_view;
}

void QmlOverlayPanel::open(QRect frame, OverlayStatus, const QString &)
{
    close();
    QQuickView *panel = view();
    if (panel == nullptr) {
        return;
    }
    panel->setGeometry(frame);
    panel->show();
    m_isOpen = true;
}

void QmlOverlayPanel::show(OverlayStatus, const QString &)
{
    // The view shows the status and message from the overlay's view model.
}

void QmlOverlayPanel::close()
{
    if (!m_isOpen) {
        return;
    }
    if (m_view) {
        m_view->hide();
    }
    m_isOpen = false;
}

QQuickView *QmlOverlayPanel::window() const
{
    return m_isOpen ? m_view : nullptr;
}

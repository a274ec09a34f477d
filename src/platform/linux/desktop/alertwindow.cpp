/*
 * Shows an alert as a QQuickView on the shared QML engine, loading the AlertDialog view with the
 * message, informative text and buttons as initial properties. The root object's chosen(int)
 * signal and the window's close event both lead into choose(), which emits finished once. A view
 * that fails to load logs its QML errors and shows nothing.
 */
#include "platform/linux/desktop/alertwindow.h"

#include "ui/uiengine.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QScreen>

namespace {

Q_LOGGING_CATEGORY(lcAlerts, "lumora.platform.alerts")

} // namespace

AlertWindow::AlertWindow(QQmlEngine *engine, const AlertSpec &alert)
    : QQuickView(engine, nullptr)
{
    setObjectName(QStringLiteral("lumoraAlert"));
    setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Application modal, so the program's other windows take no input while the alert is open.
    setModality(Qt::ApplicationModal);
    setTitle(QGuiApplication::applicationDisplayName());
    setResizeMode(QQuickView::SizeViewToRootObject);
    setInitialProperties({{QStringLiteral("messageText"), alert.messageText},
                          {QStringLiteral("informativeText"), alert.informativeText},
                          {QStringLiteral("buttons"), alert.buttons}});
    setSource(UiEngine::viewUrl(QStringLiteral("AlertDialog")));
    if (!isLoaded()) {
        for (const QQmlError &error : errors()) {
            qCWarning(lcAlerts) << "alert not loaded:" << error.toString();
        }
        return;
    }
    // Connected by signature strings, because chosen(int) is declared by the QML root object.
    connect(rootObject(), SIGNAL(chosen(int)), this, SLOT(choose(int)));
}

AlertWindow::~AlertWindow() = default;

bool AlertWindow::isLoaded() const
{
    return status() == QQuickView::Ready && rootObject() != nullptr;
}

void AlertWindow::present()
{
    if (!isLoaded()) {
        return;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // Uses the size that SizeViewToRootObject took from the root item. For example, a 400×200
        // window on a 1920×1080 available area gets its top-left corner at 760,440.
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        setPosition(frame.topLeft());
    }
    show();
    raise();
    requestActivate();
}

bool AlertWindow::event(QEvent *event)
{
    // Closed by the window manager or by close().
    if (event->type() == QEvent::Close) {
        // After a button choice, m_finished makes this call do nothing, so closing never replaces
        // the chosen index.
        choose(-1);
    }
    return QQuickView::event(event);
}

void AlertWindow::choose(int index)
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    Q_EMIT finished(index);
}

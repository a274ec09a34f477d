/*
 * Creates the update window on the first show() from the UI engine's UpdateWindow view, with the
 * model as its "model" property, and centres it once on the primary screen. Every show() then
 * shows, raises and activates it. The model's dismissed signal closes it, and m_window is not
 * cleared here, so later shows reuse it.
 */
#include "ui/updatewindow.h"

#include "ui/models/updatewindowmodel.h"
#include "ui/uiengine.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>

UpdateWindow::UpdateWindow(UiEngine &ui, UpdateWindowModel &model)
    : m_ui(ui)
    , m_model(model)
{}

void UpdateWindow::show()
{
    const bool firstShow = m_window == nullptr;
    if (firstShow) {
        m_window = makeWindow();
        // When the engine gives no view, m_window stays null, so the next show() tries to create
        // the window again.
        if (!m_window) {
            return;
        }
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->setPosition(frame.topLeft());
        }
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

QQuickView *UpdateWindow::makeWindow()
{
    QQuickView *window = m_ui.view(QStringLiteral("UpdateWindow"),
                                   {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_model)}});
    if (!window) {
        return nullptr;
    }
    window->setObjectName(QString::fromLatin1(objectName));
    window->setTitle(UpdateWindowModel::windowTitle);
    window->setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setResizeMode(QQuickView::SizeViewToRootObject);
    QObject::connect(&m_model, &UpdateWindowModel::dismissed, window, &QWindow::close);
    return window;
}

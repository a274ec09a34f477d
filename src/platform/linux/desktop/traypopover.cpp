#include "platform/linux/desktop/traypopover.h"

#include "platform/linux/desktop/popoverplacement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickView>
#include <QScreen>

TrayPopover::TrayPopover(std::function<QQuickView *()> makeView, QObject *parent)
    : QObject(parent)
    , m_makeView(std::move(makeView))
{}

TrayPopover::~TrayPopover()
{
    if (m_view) {
        m_view->removeEventFilter(this);
    }
}

bool TrayPopover::isShown() const
{
    return m_view && m_view->isVisible();
}

QQuickView *TrayPopover::view()
{
    if (m_view) {
        return m_view;
    }
    m_view = m_makeView();
    if (!m_view) {
        return nullptr;
    }
    // A popup: no frame, no taskbar entry, not placed by the window manager, above other windows.
    m_view->setFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setTitle(QStringLiteral("Lumora Prompt"));
    m_view->resize(size);
    m_view->installEventFilter(this);
    connect(m_view, &QWindow::visibleChanged, this, &TrayPopover::shownChanged);
    return m_view;
}

void TrayPopover::show(std::optional<QRect> anchor)
{
    QQuickView *window = view();
    if (window == nullptr) {
        return;
    }
    const QPoint pointer = QCursor::pos();
    const QPoint reference = anchor && anchor->isValid() ? anchor->center() : pointer;
    const QScreen *screen = QGuiApplication::screenAt(reference);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(QPoint(), size);
    window->setGeometry(popoverFrame(size, anchor, pointer, available));
    window->show();
    window->raise();
    window->requestActivate();
    // Every press comes here while the popover is open, so one outside it closes the popover instead of reaching
    // another window (or the status icon, which would open it again).
    window->setMouseGrabEnabled(true);
}

void TrayPopover::close()
{
    if (!isShown()) {
        return;
    }
    m_view->setMouseGrabEnabled(false);
    m_view->hide();
}

bool TrayPopover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (!QRect(QPoint(), m_view->size()).contains(press->position().toPoint())) {
            close();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || m_offeringEscape) {
            return false;
        }
        // The view has the first word: an open sheet or drop-down closes on Escape; otherwise the popover does.
        QKeyEvent offered(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        offered.setAccepted(false);
        m_offeringEscape = true;
        QCoreApplication::sendEvent(m_view, &offered);
        m_offeringEscape = false;
        if (!offered.isAccepted()) {
            close();
        }
        return true;
    }
    default:
        return false;
    }
}

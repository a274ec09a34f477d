/*
 * Builds the tray icon and its context menu from a StatusMenuItem list in install, and owns the
 * status icon's popover. m_actions keeps one entry per list position, separators included, so
 * setMenuItemTitle indexes it like the list. Ctrl+letter key equivalents are matched by the menu's
 * event filter while the menu is open. The popover is placed from the icon's reported geometry.
 */
#include "platform/linux/desktop/traystatusitem.h"

#include "platform/linux/desktop/traypopover.h"
#include "runtime/logger.h"

#include <QKeyEvent>
#include <QMenu>
#include <QSystemTrayIcon>

QIcon TrayStatusItem::programIcon()
{
    return QIcon(QStringLiteral(":/lumora/icons/lumora-prompt-symbolic.svg"));
}

// The popover exists from here on, but its view is made only on the first showPopover.
TrayStatusItem::TrayStatusItem(QIcon icon, std::function<QQuickView *()> makePopoverView, QObject *parent)
    : QObject(parent)
    , m_icon(std::move(icon))
    , m_popover(std::make_unique<TrayPopover>(std::move(makePopoverView)))
{}

TrayStatusItem::~TrayStatusItem() = default;

void TrayStatusItem::install(QList<StatusMenuItem> menu, Handlers handlers)
{
    m_menu = std::make_unique<QMenu>();
    for (StatusMenuItem &item : menu) {
        if (item.separator) {
            // Separators take a slot too. For example, with [A, separator, B], B is at index 2.
            m_actions.append(m_menu->addSeparator());
            continue;
        }
        QAction *action = m_menu->addAction(item.title);
        if (!item.keyEquivalent.isEmpty()) {
            // Shown at the entry's end (and handed to a desktop that draws the menu itself); the menu's key filter
            // chooses the entry while the menu is open. The shortcut itself is for no widget, so it never fires
            // on its own.
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + item.keyEquivalent.toUpper()));
            action->setShortcutContext(Qt::WidgetShortcut);
            // Keys are stored lower-case to match the lower-cased lookup in eventFilter; for
            // example, "q" gets the label Ctrl+Q and the key "q".
            m_keyEquivalents.insert(item.keyEquivalent.toLower(), action);
        }
        if (item.action) {
            connect(action, &QAction::triggered, this, std::move(item.action));
        } else {
            // An entry without an action is shown greyed, and eventFilter skips it as well.
            action->setEnabled(false);
        }
        m_actions.append(action);
    }
    // Runs on each opening, before the menu appears, so the caller can update titles through
    // setMenuItemTitle.
    connect(m_menu.get(), &QMenu::aboutToShow, this, std::move(handlers.onMenuWillOpen));
    m_menu->installEventFilter(this);

    m_tray = std::make_unique<QSystemTrayIcon>(m_icon);
    m_tray->setToolTip(QStringLiteral("Lumora Prompt"));
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [onPrimaryClick = std::move(handlers.onPrimaryClick)](QSystemTrayIcon::ActivationReason reason) {
                // A click soon after another one, anywhere in the program (the one that closed the popover, say),
                // arrives as a double click.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    onPrimaryClick();
                }
            });
    m_tray->show();
    // The icon is still created; only the missing tray is logged.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Log::line(u"StatusBarController",
                  QStringLiteral("This desktop shows no status icons; start Lumora Prompt again to open its window"));
    }
}

void TrayStatusItem::setMenuItemTitle(qsizetype index, const QString &title)
{
    // at() requires a valid index, counted with separators.
    m_actions.at(index)->setText(title);
}

bool TrayStatusItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menu.get() || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto *press = static_cast<QKeyEvent *>(event);
    // The modifiers must be exactly Control, so Ctrl+Shift+letter is left to the menu.
    if (press->modifiers() != Qt::ControlModifier) {
        return false;
    }
    // For Qt::Key_Q the text is "Q", lower-cased to "q" to match the map.
    QAction *action = m_keyEquivalents.value(QKeySequence(press->key()).toString().toLower());
    if (action == nullptr || !action->isEnabled()) {
        return false;
    }
    // The menu closes before the action runs, so the action never runs with the menu still open.
    m_menu->close();
    action->trigger();
    return true;
}

bool TrayStatusItem::isPopoverShown()
{
    return m_popover->isShown();
}

void TrayStatusItem::showPopover()
{
    // Before install, or where the desktop reports no valid icon geometry, this is invalid, and
    // the popover falls back to the pointer.
    const QRect iconPlace = m_tray ? m_tray->geometry() : QRect();
    m_popover->show(iconPlace.isValid() ? std::optional<QRect>(iconPlace) : std::nullopt);
}

void TrayStatusItem::closePopover()
{
    m_popover->close();
}

#pragma once

#include "platform/statusitem.h"

#include <QHash>
#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QQuickView;
class QSystemTrayIcon;
class TrayPopover;

// The status item in the desktop's tray: a StatusNotifierItem where the desktop hosts them, the XEmbed tray
// otherwise (Qt decides once, at the first use). A primary click reaches the program; the menu opens on a secondary
// click. Without any tray the program goes on without its icon: the log says so once, and the popover opens when the
// program is started again.
class TrayStatusItem : public QObject, public StatusItem
{
    Q_OBJECT

public:
    // The program's icon, drawn for light and dark panels alike.
    static QIcon programIcon();

    TrayStatusItem(QIcon icon, std::function<QQuickView *()> makePopoverView, QObject *parent = nullptr);
    ~TrayStatusItem() override;

    void install(QList<StatusMenuItem> menu, Handlers handlers) override;
    void setMenuItemTitle(qsizetype index, const QString &title) override;
    bool isPopoverShown() override;
    void showPopover() override;
    void closePopover() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QIcon m_icon;
    std::unique_ptr<TrayPopover> m_popover;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QList<QAction *> m_actions;
    // The entries chosen with Ctrl and a key while the menu is open, by the key in lower case.
    QHash<QString, QAction *> m_keyEquivalents;
};

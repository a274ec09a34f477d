#pragma once

#include <QList>
#include <QString>

#include <functional>

// One entry of the status item's menu: a command, a disabled line of text (no action) or a separator.
struct StatusMenuItem
{
    QString title;
    // The key that chooses the entry with Ctrl (Command on macOS) while the menu is open; empty for none.
    QString keyEquivalent;
    // Empty for a disabled entry.
    std::function<void()> action;
    bool separator = false;

    static StatusMenuItem makeSeparator() { return {{}, {}, {}, true}; }
};

// The program's permanent presence on the desktop: an icon in the status area (the tray) with a popover that a
// primary click opens beside it, and a menu that a secondary click opens.
class StatusItem
{
public:
    struct Handlers
    {
        // A primary (left) click on the icon.
        std::function<void()> onPrimaryClick;
        // The menu is about to open: the last moment to change its entries' titles.
        std::function<void()> onMenuWillOpen;
    };

    StatusItem() = default;
    virtual ~StatusItem();
    StatusItem(const StatusItem &) = delete;
    StatusItem &operator=(const StatusItem &) = delete;

    // Puts the icon in the status area with `menu`, which stays the same afterwards except for its titles.
    virtual void install(QList<StatusMenuItem> menu, Handlers handlers) = 0;
    virtual void setMenuItemTitle(qsizetype index, const QString &title) = 0;

    virtual bool isPopoverShown() = 0;
    // Shows the popover at the icon (again, when it is shown already) and gives it the keyboard focus.
    virtual void showPopover() = 0;
    virtual void closePopover() = 0;
};

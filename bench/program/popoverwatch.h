#pragma once

#include <QByteArray>
#include <QRect>

#include <memory>
#include <optional>
#include <xcb/xcb.h>

class Child;

// Starts an XEmbed tray (trayer) at the top right of the screen, where the program's icon embeds, and gives it half
// a second to come up.
std::unique_ptr<Child> startXEmbedTray();

// Clicks through XTest and sees the program's popover come and go, on a connection of its own: the map and unmap of
// top-level windows arrive as events the moment the X server handles them, with no helper process in the path.
class PopoverWatch
{
public:
    explicit PopoverWatch(QSize popoverSize);
    ~PopoverWatch();
    PopoverWatch(const PopoverWatch &) = delete;
    PopoverWatch &operator=(const PopoverWatch &) = delete;

    bool usable() const { return m_connection != nullptr; }

    // Where the program's icon sits in the tray: a small window of the program's class below the root; none while
    // it is not embedded.
    std::optional<QRect> trayIcon();
    // Moves the pointer to `point` and presses and releases the left button there.
    void click(QPoint point);
    // Waits until a window of the popover's size is mapped (true) or unmapped (false); false on time-out.
    bool waitForPopover(bool mapped, int milliseconds);
    // The popover's window, once it has been mapped.
    xcb_window_t popover() const { return m_popover; }
    // The pixels of `area` of the popover's window as the X server holds them; empty when unreadable.
    QByteArray pixels(QRect area);
    // Where the popover's window sits on the screen; none when unknown.
    std::optional<QRect> popoverFrame();

private:
    bool isPopover(xcb_window_t window);
    std::optional<QRect> findIcon(xcb_window_t window, int depth);

    QSize m_popoverSize;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_popover = XCB_NONE;
};

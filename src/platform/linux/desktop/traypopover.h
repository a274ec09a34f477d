#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QQuickView;

// The popover of the status icon: a frameless window of fixed size beside the icon that closes on a click outside it
// or on an Escape that its view leaves alone (one that closes a sheet of the view does not close the popover). Its
// view is made on the first opening and shown again afterwards.
class TrayPopover : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize size{500, 520};

    // `makeView` gives the view with the popover's content; it is called until it gives one.
    explicit TrayPopover(std::function<QQuickView *()> makeView, QObject *parent = nullptr);
    ~TrayPopover() override;

    bool isShown() const;
    // Opens (or moves) the popover next to `anchor`, the icon's place on screen, or at the pointer without one, and
    // gives it the keyboard.
    void show(std::optional<QRect> anchor);
    void close();

Q_SIGNALS:
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QQuickView *view();

    std::function<QQuickView *()> m_makeView;
    QPointer<QQuickView> m_view;
    // Set while an Escape key is being offered to the view first.
    bool m_offeringEscape = false;
};

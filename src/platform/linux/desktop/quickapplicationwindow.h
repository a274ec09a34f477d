#pragma once

#include "platform/application.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QQuickView;
class QWindow;

// One of the program's Qt Quick windows as the application shell sees it. The identifier is the window's object name.
class QuickApplicationWindow : public QObject, public ApplicationWindow
{
    Q_OBJECT

public:
    explicit QuickApplicationWindow(QQuickView *view, QObject *parent = nullptr);

    QQuickView *view() const { return m_view; }

    QString identifier() const override;
    QString title() const override;
    bool isVisible() const override;
    bool isTitled() const override;
    void makeKeyAndOrderFront() override;
    void orderFrontRegardless() override;
    void orderOut() override;
    void addWillCloseObserver(std::function<void()> observer) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickView> m_view;
    QList<std::function<void()>> m_closeObservers;
};

// Raises `window` and gives it the keyboard, asking the window manager as a pager would, so its focus-stealing
// prevention does not leave the window behind the one the user was working in.
void activateWindow(QWindow *window);

#include "ui/desktopfont.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>

DesktopFont::DesktopFont(QObject *parent)
    : QObject(parent)
{
    qGuiApp->installEventFilter(this);
}

DesktopFont::~DesktopFont() = default;

QString DesktopFont::family() const
{
    return QGuiApplication::font().family();
}

bool DesktopFont::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationFontChange) {
        Q_EMIT familyChanged();
    }
    return QObject::eventFilter(watched, event);
}

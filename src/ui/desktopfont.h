#pragma once

#include <QObject>
#include <QString>

// The desktop's user-interface font family, told again when the user picks another while the program runs. Views
// read it as the singleton `DesktopFont`, which every UiEngine provides.
class DesktopFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString family READ family NOTIFY familyChanged)

public:
    // Needs a QGuiApplication.
    explicit DesktopFont(QObject *parent = nullptr);
    ~DesktopFont() override;

    QString family() const;

Q_SIGNALS:
    void familyChanged();

protected:
    // The application is told of a new font by an event.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

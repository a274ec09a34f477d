#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One control of this process's windows as the accessibility bus shows it.
struct AccessibleControl
{
    QString role;        // "push button", "text", "password text", ...
    QString name;        // what a screen reader says
    QStringList actions; // "Press", "SetFocus", ...
    QString path;        // "application > frame[0] > ...", for messages

    // A control a user acts on: buttons, fields, boxes, links, tabs, items of lists and menus.
    bool isInteractive() const;
};

// Every visible control of this process's windows over AT-SPI, walked by a helper process while this one keeps
// answering the bus. Needs a real display and the session's accessibility bus (tools/test-session) and this
// process started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (the test main of this folder sets it). Empty, with a
// test failure, when the walk fails.
QList<AccessibleControl> accessibleControls();

// Runs the "Press" action of the first control named `name`, as a screen reader does; false, with a test failure,
// when there is none or it has no such action. The press takes effect once this process's event loop has run.
bool pressAccessibleControl(const QString &name);

// The interactive controls without a name, as "<role> at <path>" lines: what a screen reader cannot announce and
// a test cannot find. A window passes when this is empty. Password fields are left out: Qt 6.4 does not put their
// name on the bus.
QStringList unnamedInteractiveControls(const QList<AccessibleControl> &controls);

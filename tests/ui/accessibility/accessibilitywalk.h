#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One control of a process's windows as the accessibility bus shows it.
struct AccessibleControl
{
    QString role;        // "push button", "text", "password text", ...
    QString name;        // what a screen reader says
    QStringList actions; // "Press", "SetFocus", ...
    QString path;        // "application > frame[0] > ...", for messages
    QString text;        // the contents of a field or label; empty for a password field

    // A control a user acts on: buttons, fields, boxes, links, tabs, items of lists and menus.
    bool isInteractive() const;
};

// The process whose windows the functions below walk: 0 is this one.
using AccessibleProcess = qint64;

// Every visible control of a process's windows over AT-SPI, walked by a helper process while this one keeps its
// event loop running (so that it answers the bus when it is the one walked). Needs a real display and the session's
// accessibility bus (tools/test-session), and the walked process started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
// (the test main of this folder sets it for this process). Empty, with a test failure, when the walk fails.
QList<AccessibleControl> accessibleControls(AccessibleProcess process = 0);

// Runs the "Press" action of the first control named `name`, as a screen reader does; false, with a test failure,
// when there is none or it has no such action. The press takes effect once the process's event loop has run.
bool pressAccessibleControl(const QString &name, AccessibleProcess process = 0);

// Gives the keyboard focus to the first control named `name` (its "SetFocus" action); false, with a test failure,
// when there is none or it has no such action.
bool focusAccessibleControl(const QString &name, AccessibleProcess process = 0);

// Types `text` on the keyboard into what has the focus, as a user does (xdotool, real key events): the window must
// be the active one. A Tab in `text` is the Tab key (for Return, use a key press). False, with a test failure that
// never shows the text (it may be a password), when the typing failed.
bool typeOnKeyboard(const QString &text);

// Gives the keyboard focus to the first control named `name`, then replaces what it holds with `text` typed on the
// keyboard (see typeOnKeyboard). False, with a test failure, when the control or the typing failed.
bool typeIntoAccessibleControl(const QString &name, const QString &text, AccessibleProcess process = 0);

// The first visible control named `name`, waiting up to `milliseconds` for it to appear; none (without a test
// failure) when it did not.
std::optional<AccessibleControl> waitForAccessibleControl(const QString &name, int milliseconds,
                                                          AccessibleProcess process = 0);

// The interactive controls without a name, as "<role> at <path>" lines: what a screen reader cannot announce and
// a test cannot find. A window passes when this is empty. Password fields are left out: Qt 6.4 does not put their
// name on the bus.
QStringList unnamedInteractiveControls(const QList<AccessibleControl> &controls);

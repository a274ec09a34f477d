#pragma once

#include <QProcessEnvironment>
#include <QString>

// The keyboard layout the user configured, as XKB rule names, for when the compositor does not tell the program its
// keymap: the XKB_DEFAULT_* variables, then the system's keyboard configuration file, then a plain "us".
struct KeyboardLayoutNames
{
    QString model;
    QString layout;
    QString variant;
    QString options;

    // Each name comes from the variables when XKB_DEFAULT_LAYOUT is set, else from `defaultsFile` (shell
    // assignments XKBMODEL, XKBLAYOUT, XKBVARIANT, XKBOPTIONS) when it names a layout, else layout "us" alone.
    static KeyboardLayoutNames configured(const QProcessEnvironment &environment,
                                          const QString &defaultsFile = QStringLiteral("/etc/default/keyboard"));

    bool operator==(const KeyboardLayoutNames &) const = default;
};

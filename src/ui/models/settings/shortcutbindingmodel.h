#pragma once

#include "app/keybindinginstructions.h"

#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoroTask>
#endif

class CustomKeyBindings;
class GlobalShortcuts;
class Pasteboard;

// The Shortcuts tab's card for desktops where the program cannot register its shortcuts (sway and the other
// wlroots compositors, GNOME on Wayland): the desktop's own binding of each shortcut's combination to the program's
// command-line action, written the way that desktop takes it, with a button that copies it; on GNOME also a button
// that adds them to GNOME's custom shortcuts.
class ShortcutBindingModel : public QObject
{
    Q_OBJECT
    // False where the program registers its shortcuts itself: the card stays hidden.
    Q_PROPERTY(bool needed READ needed CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // What to do with the lines, for this desktop.
    Q_PROPERTY(QString intro READ intro CONSTANT)
    // One binding a line, improve first; a shortcut the user removed has none.
    Q_PROPERTY(QString lines READ lines NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // GNOME: the program can add the shortcuts to the desktop's settings itself.
    Q_PROPERTY(bool canCreate READ canCreate CONSTANT)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY changed)

public:
    struct Setup
    {
        KeyBindingInstructions::Desktop desktop = KeyBindingInstructions::Desktop::Registers;
        // The command that starts the program (KeyBindingInstructions::programCommand).
        QString command;
        // Where "Copy" puts the lines; none copies nothing.
        Pasteboard *pasteboard = nullptr;
        // GNOME's custom shortcuts; none offers no button that creates them.
        CustomKeyBindings *customKeyBindings = nullptr;
    };

    ShortcutBindingModel(GlobalShortcuts &shortcuts, Setup setup, QObject *parent = nullptr);

    bool needed() const;
    QString title() const;
    QString intro() const;
    QString lines() const;
    const QString &message() const { return m_message; }
    bool canCreate() const;
    bool isCreating() const { return m_isCreating; }

    Q_INVOKABLE void copy();
    // Adds the shortcuts to GNOME's custom shortcuts; the message says how it went.
    Q_INVOKABLE void createInDesktop();
    // The combinations changed: the lines follow.
    void refresh();

Q_SIGNALS:
    void changed();

private:
    QString line(const QString &name, const QString &argument) const;
    QCoro::Task<> create();

    GlobalShortcuts &m_shortcuts;
    Setup m_setup;
    QString m_message;
    bool m_isCreating = false;
};

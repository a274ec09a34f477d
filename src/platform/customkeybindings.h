#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The desktop's own keyboard shortcuts that run a command (GNOME's custom shortcuts), for desktops where programs
// cannot register shortcuts themselves.
class CustomKeyBindings
{
public:
    struct Binding
    {
        QString id;          // stable, so that adding it again replaces it
        QString name;        // what the desktop's settings list it as
        QString command;     // run by the desktop's shell when the keys are pressed
        QString accelerator; // "<Control><Shift>i"

        bool operator==(const Binding &) const = default;
    };

    CustomKeyBindings() = default;
    virtual ~CustomKeyBindings();
    CustomKeyBindings(const CustomKeyBindings &) = delete;
    CustomKeyBindings &operator=(const CustomKeyBindings &) = delete;

    // Adds `bindings`, replacing those with the same id; the user's other shortcuts stay. Completes with a message
    // for the user when the desktop did not take them all, with none when it did.
    virtual QCoro::Task<std::optional<QString>> add(QList<Binding> bindings) = 0;
};

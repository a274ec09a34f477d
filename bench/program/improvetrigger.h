#pragma once

#include <memory>

// How the bench selects the draft in its target and asks the program to improve it, as a user does on the desktop
// the bench runs in: on X11, Ctrl+A and the program's shortcut through XTest; on sway, Ctrl+A through the session's
// virtual keyboard and `lumora-prompt --improve`, the command a compositor binding runs.
class ImproveTrigger
{
public:
    virtual ~ImproveTrigger();

    // Null, with a message on stderr, when the desktop's input cannot be reached.
    static std::unique_ptr<ImproveTrigger> forX11();
    static std::unique_ptr<ImproveTrigger> forSway();

    virtual void selectAll() = 0;
    // Starts the improve action and returns at once: the bench's clock runs from here.
    virtual void improve() = 0;
};

#pragma once

#include <QCoroTask>

// What the desktop's accessibility service said when asked.
struct AccessibilitySwitchState
{
    // The service answered: programs can be asked for their contents through it.
    bool answers = false;
    // Toolkit accessibility is on: programs started from now on expose their text to it.
    bool enabled = false;
};

// The desktop's accessibility service and its switch for toolkit accessibility. Every call is bounded: a missing
// or silent service answers "not answering" and never blocks the main thread.
class AccessibilitySwitch
{
public:
    AccessibilitySwitch() = default;
    virtual ~AccessibilitySwitch();
    AccessibilitySwitch(const AccessibilitySwitch &) = delete;
    AccessibilitySwitch &operator=(const AccessibilitySwitch &) = delete;

    virtual QCoro::Task<AccessibilitySwitchState> state() = 0;
    // Turns toolkit accessibility on for the whole desktop session; true when it is on afterwards.
    virtual QCoro::Task<bool> enable() = 0;
};

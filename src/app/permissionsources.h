#pragma once

#include <functional>

class Accessibility;
class AccessibilitySwitch;
class RecordPermission;
class Scheduler;

// Where the permission states come from; one set for the program, shared by every permission checker.
struct PermissionSources
{
    Accessibility &accessibility;
    AccessibilitySwitch &accessibilitySwitch;
    RecordPermission &recordPermission;
    // Whether the global shortcuts are registered: what stands for input monitoring here.
    std::function<bool()> shortcutsRegistered;
    Scheduler &scheduler;
};

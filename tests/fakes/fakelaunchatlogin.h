#pragma once

#include "platform/launchatlogin.h"

// Start at login held in memory; `works` false makes every change fail and leaves the state as it was.
class FakeLaunchAtLogin : public LaunchAtLogin
{
public:
    bool enabled = false;
    bool works = true;

    bool isEnabled() override { return enabled; }
    bool setEnabled(bool value) override
    {
        if (works) {
            enabled = value;
        }
        return works;
    }
};

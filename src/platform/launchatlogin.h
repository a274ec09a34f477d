#pragma once

// Whether the program starts by itself when the user logs in to the desktop.
class LaunchAtLogin
{
public:
    LaunchAtLogin() = default;
    virtual ~LaunchAtLogin();
    LaunchAtLogin(const LaunchAtLogin &) = delete;
    LaunchAtLogin &operator=(const LaunchAtLogin &) = delete;

    // Asked afresh each time: the user may have removed the entry with another tool.
    virtual bool isEnabled() = 0;
    // Adds or removes the start at login; false when that could not be done (the old state stays).
    virtual bool setEnabled(bool enabled) = 0;
};

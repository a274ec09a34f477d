#pragma once

#include <functional>

// The self-update service: once started it checks for new versions on its own schedule, checks on request, and
// tells the user what it found in its own window.
class Updater
{
public:
    Updater() = default;
    virtual ~Updater();
    Updater(const Updater &) = delete;
    Updater &operator=(const Updater &) = delete;

    // Starts the scheduled checks. Called once.
    virtual void start() = 0;
    // Whether a check the user asks for can start now: false before the start and while a check runs.
    virtual bool canCheckForUpdates() const = 0;
    // Calls `observer` at once with the current value of canCheckForUpdates() and again on every change.
    virtual void observeCanCheckForUpdates(std::function<void(bool)> observer) = 0;
    // A check the user asked for: its progress and result are shown to the user, whatever they are.
    virtual void checkForUpdates() = 0;
};

#pragma once

#include <QList>
#include <QString>

#include <functional>

// How the program presents itself: as a regular application with a presence in the taskbar and window switcher,
// or as an accessory that lives in the status area only.
enum class ActivationPolicy
{
    Regular,
    Accessory,
};

// One of the program's own windows.
class ApplicationWindow
{
public:
    ApplicationWindow() = default;
    virtual ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow &) = delete;
    ApplicationWindow &operator=(const ApplicationWindow &) = delete;

    // Empty when the window has no identifier.
    virtual QString identifier() const = 0;
    virtual QString title() const = 0;
    virtual bool isVisible() const = 0;
    // The window has a title bar.
    virtual bool isTitled() const = 0;

    // Makes it the window that receives the keyboard and puts it in front of the program's other windows.
    virtual void makeKeyAndOrderFront() = 0;
    // Puts it in front of every other program's windows as well.
    virtual void orderFrontRegardless() = 0;
    // Hides it.
    virtual void orderOut() = 0;
    // `observer` runs each time the window is about to close; observers are kept for the window's life.
    virtual void addWillCloseObserver(std::function<void()> observer) = 0;
};

// The running application as the desktop sees it.
class Application
{
public:
    Application() = default;
    virtual ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    virtual ActivationPolicy activationPolicy() const = 0;
    // Makes the program the active one, taking the focus from other programs: its frontmost window is raised and
    // receives the keyboard.
    virtual void activate() = 0;
    // The program's windows, frontmost first. The application owns them; they live as long as it does.
    virtual QList<ApplicationWindow *> windows() = 0;

    // Opens the settings window (created on first use, shown again later).
    virtual void showSettingsWindow() = 0;
    // Creates the first-run window (520 x 600, centred, without a close button), shows it and returns it;
    // `onComplete` runs each time its content reports that onboarding is finished.
    virtual ApplicationWindow *createOnboardingWindow(std::function<void()> onComplete) = 0;

    // Ends the program once the current event has been handled.
    virtual void terminate() = 0;
};

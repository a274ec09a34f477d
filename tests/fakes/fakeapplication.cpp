/*
 * Fakes the desktop application, its windows and a status item. Each request changes plain public
 * fields and appends a text entry to a shared events list, so a test can check both the resulting
 * state and the order of calls. The application owns its windows through unique pointers, so the
 * pointers windows() hands out stay valid as more windows are added. Menu choices run through the
 * installed handlers and item actions, as the user's clicks would.
 */
#include "fakes/fakeapplication.h"

#include <stdexcept>

QString activationPolicyName(ActivationPolicy policy)
{
    // Any policy other than Regular prints as Accessory.
    return policy == ActivationPolicy::Regular ? QStringLiteral("Regular") : QStringLiteral("Accessory");
}

FakeApplicationWindow::FakeApplicationWindow(QStringList &events, QString identifier, QString title, bool titled)
    : m_events(events)
    , m_identifier(std::move(identifier))
    , m_title(std::move(title))
    , m_titled(titled)
{}

void FakeApplicationWindow::makeKeyAndOrderFront()
{
    visible = true;
    m_events.append(QStringLiteral("key %1").arg(m_title));
}

void FakeApplicationWindow::orderFrontRegardless()
{
    visible = true;
    m_events.append(QStringLiteral("front %1").arg(m_title));
}

void FakeApplicationWindow::orderOut()
{
    visible = false;
    m_events.append(QStringLiteral("hide %1").arg(m_title));
}

void FakeApplicationWindow::addWillCloseObserver(std::function<void()> observer)
{
    m_closeObservers.append(std::move(observer));
}

// Observers run before visible is cleared, so they still see the window as visible. Unlike
// orderOut, closing logs no event.
void FakeApplicationWindow::close()
{
    for (const std::function<void()> &observer : m_closeObservers) {
        observer();
    }
    visible = false;
}

void FakeApplication::setActivationPolicy(ActivationPolicy policy)
{
    m_policy = policy;
    m_events.append(QStringLiteral("policy %1").arg(activationPolicyName(policy)));
}

void FakeApplication::activate()
{
    m_events.append(QStringLiteral("activate"));
}

QList<ApplicationWindow *> FakeApplication::windows()
{
    QList<ApplicationWindow *> windows;
    for (const std::unique_ptr<FakeApplicationWindow> &window : m_windows) {
        windows.append(window.get());
    }
    return windows;
}

void FakeApplication::showSettingsWindow()
{
    m_events.append(QStringLiteral("show settings"));
    // The event is logged even with no settings window set, and then nothing becomes visible.
    if (settingsWindow) {
        settingsWindow->visible = true;
    }
}

ApplicationWindow *FakeApplication::createOnboardingWindow(std::function<void()> onComplete)
{
    m_events.append(QStringLiteral("create onboarding"));
    // Each call adds a new window with an empty identifier and points onboardingWindow at it;
    // earlier onboarding windows stay in windows().
    onboardingWindow = &addWindow({}, QStringLiteral("Welcome to Lumora Prompt"));
    onboardingWindow->visible = true;
    onboardingWindow->onComplete = std::move(onComplete);
    return onboardingWindow;
}

void FakeApplication::terminate()
{
    terminated = true;
    m_events.append(QStringLiteral("terminate"));
}

FakeApplicationWindow &FakeApplication::addWindow(QString identifier, QString title, bool titled)
{
    // unique_ptr keeps each window at a fixed address when the vector grows, so the returned
    // reference and any stored pointers remain valid.
    m_windows.push_back(
        std::make_unique<FakeApplicationWindow>(m_events, std::move(identifier), std::move(title), titled));
    return *m_windows.back();
}

void FakeStatusItem::install(QList<StatusMenuItem> items, Handlers itemHandlers)
{
    menu = std::move(items);
    handlers = std::move(itemHandlers);
    installed = true;
    m_events.append(QStringLiteral("install status item"));
}

void FakeStatusItem::showPopover()
{
    popoverShown = true;
    m_events.append(QStringLiteral("show popover"));
}

void FakeStatusItem::closePopover()
{
    popoverShown = false;
    m_events.append(QStringLiteral("close popover"));
}

void FakeStatusItem::choose(const QString &title)
{
    // First fires the menu-will-open handler, as a real menu would before a choice. It then runs
    // the first entry whose title matches. An entry with no action counts as disabled and throws,
    // as does a title that no entry has.
    openMenu();
    for (const StatusMenuItem &item : menu) {
        if (item.title == title) {
            if (!item.action) {
                throw std::logic_error("the menu entry is disabled");
            }
            item.action();
            return;
        }
    }
    throw std::logic_error("no such menu entry");
}

#pragma once

#include "platform/application.h"
#include "platform/statusitem.h"

#include <QStringList>

#include <memory>
#include <vector>

// A window of the fake application; `close()` plays the user closing it.
class FakeApplicationWindow : public ApplicationWindow
{
public:
    FakeApplicationWindow(QStringList &events, QString identifier, QString title, bool titled = true);

    QString identifier() const override { return m_identifier; }
    QString title() const override { return m_title; }
    bool isVisible() const override { return visible; }
    bool isTitled() const override { return m_titled; }
    void makeKeyAndOrderFront() override;
    void orderFrontRegardless() override;
    void orderOut() override;
    void addWillCloseObserver(std::function<void()> observer) override;

    void close();

    bool visible = false;
    std::function<void()> onComplete;

private:
    QStringList &m_events;
    QString m_identifier;
    QString m_title;
    bool m_titled;
    QList<std::function<void()>> m_closeObservers;
};

// Records what the program asks of the desktop in `events` ("policy Regular", "activate", "show settings",
// "front Settings", ...), shared with the fake status item when a test wants one timeline.
class FakeApplication : public Application
{
public:
    explicit FakeApplication(QStringList &events)
        : m_events(events)
    {}

    void setActivationPolicy(ActivationPolicy policy) override;
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void activate() override;
    QList<ApplicationWindow *> windows() override;
    void showSettingsWindow() override;
    ApplicationWindow *createOnboardingWindow(std::function<void()> onComplete) override;
    void terminate() override;

    // Adds a window the way the program would create one; the settings action shows `settingsWindow` when set.
    FakeApplicationWindow &addWindow(QString identifier, QString title, bool titled = true);

    FakeApplicationWindow *settingsWindow = nullptr;
    FakeApplicationWindow *onboardingWindow = nullptr;
    bool terminated = false;

private:
    QStringList &m_events;
    ActivationPolicy m_policy = ActivationPolicy::Regular;
    std::vector<std::unique_ptr<FakeApplicationWindow>> m_windows;
};

class FakeStatusItem : public StatusItem
{
public:
    explicit FakeStatusItem(QStringList &events)
        : m_events(events)
    {}

    void install(QList<StatusMenuItem> menu, Handlers handlers) override;
    void setMenuItemTitle(qsizetype index, const QString &title) override { menu[index].title = title; }
    bool isPopoverShown() override { return popoverShown; }
    void showPopover() override;
    void closePopover() override;

    // The user's clicks: a primary click, and opening the menu and choosing the entry titled `title`.
    void click() { handlers.onPrimaryClick(); }
    void openMenu() { handlers.onMenuWillOpen(); }
    void choose(const QString &title);

    QList<StatusMenuItem> menu;
    Handlers handlers;
    bool installed = false;
    bool popoverShown = false;

private:
    QStringList &m_events;
};

QString activationPolicyName(ActivationPolicy policy);

#pragma once

#include "app/appdelegate.h"
#include "app/programservices.h"
#include "appfixture.h"
#include "fakes/fakeapplication.h"
#include "platform/notificationcenter.h"

// The program's services as the shell sees them, recording each call on the shared timeline. The migration takes
// `migrationSeconds` on the manual clock and fails when `migrationFails` is set.
class RecordingServices : public ProgramServices
{
public:
    RecordingServices(QStringList &events, Scheduler &scheduler)
        : m_events(events)
        , m_scheduler(scheduler)
    {}

    void startAuthListener() override { m_events.append(QStringLiteral("start auth listener")); }
    void stopAuthListener() override { m_events.append(QStringLiteral("stop auth listener")); }
    QCoro::Task<> migrateLegacyTokens() override;
    bool isOnboardingComplete() override { return onboardingComplete; }
    void checkAccessibilityPermission() override { m_events.append(QStringLiteral("check accessibility")); }
    QCoro::Task<> improveSelectedText() override;
    void checkForUpdates() override { m_events.append(QStringLiteral("check for updates")); }

    double migrationSeconds = 0;
    bool migrationFails = false;
    bool onboardingComplete = true;

private:
    QStringList &m_events;
    Scheduler &m_scheduler;
};

// The application shell over fake desktop services, with one timeline of what it asked for.
class ShellFixture : public ImproveFlowFixture
{
protected:
    // The events since the last call.
    QStringList takeEvents() { return std::exchange(events, {}); }

    QStringList events;
    FakeApplication application{events};
    FakeStatusItem statusItem{events};
    NotificationCenter notifications;
    FakeGlobalShortcuts shortcuts;
    RecordingServices services{events, scheduler};
    AppDelegate delegate{{state, scheduler, application, statusItem, notifications, shortcuts, flow, alerts, services}};
};

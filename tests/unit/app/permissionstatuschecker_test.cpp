/*
 * Tests how PermissionStatusChecker turns fake sources into flags: accessibility, toolkit
 * accessibility, record permission and whether shortcuts are registered. A ManualScheduler drives
 * all of it, so queued work runs only on runPending and time moves only on advance. The fixture
 * counts checks by counting log lines with the "[Permissions] X11 input:" prefix. The tests cover
 * the queued first check, the way each flag maps to its source, polling between startMonitoring
 * and stopMonitoring, slow or outstanding service answers, and grantToolkitAccessibility. They
 * also cover PermissionCheckers, which ties each checker's polling to the lifetime of its view
 * object.
 */
#include "app/permissioncheckers.h"
#include "app/permissionstatuschecker.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakepermissions.h"
#include "runtime/logger.h"
#include "runtime/manualscheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class PermissionStatusCheckerTest : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so every fake must come before `sources`,
    // which binds references to them.
    CapturedLog log;
    ManualScheduler scheduler;
    FakeAccessibility accessibility;
    // The switch's answers, delayed by `answerDelay`, arrive through the same manual clock as the
    // checker's timer.
    FakeAccessibilitySwitch accessibilitySwitch{scheduler};
    FakeRecordPermission recordPermission;
    bool shortcutsRegistered = true;
    // The lambda reads `shortcutsRegistered` on every call, so a test can change the field after
    // the sources are built.
    PermissionSources sources{accessibility, accessibilitySwitch, recordPermission,
                              [this] { return shortcutsRegistered; }, scheduler};

    // Each completed check writes one such line, so the count equals the number of checks.
    qsizetype checksLogged() const { return log.count(u"[Permissions] X11 input:"); }
};

TEST_F(PermissionStatusCheckerTest, FlagsReadFalseUntilTheQueuedFirstCheckRuns)
{
    recordPermission.granted = true;
    // Construction only queues the first check. Even with the sources granting, every flag reads
    // false until runPending runs it, and then exactly one check is logged.
    const PermissionStatusChecker checker(sources);
    EXPECT_FALSE(checker.accessibilityGranted());
    EXPECT_FALSE(checker.inputMonitoringGranted());
    EXPECT_FALSE(checker.microphoneGranted());
    EXPECT_FALSE(checker.isMonitoring());

    scheduler.runPending();
    EXPECT_TRUE(checker.accessibilityGranted());
    EXPECT_TRUE(checker.inputMonitoringGranted());
    EXPECT_TRUE(checker.microphoneGranted());
    EXPECT_EQ(checksLogged(), 1);
}

TEST_F(PermissionStatusCheckerTest, EachFlagFollowsItsOwnSource)
{
    // The first five booleans set the sources and the last four are the expected flags. For
    // example, "accessibility service silent" keeps XTEST true and the toolkit switch on, yet both
    // accessibility flags come out false.
    struct Row
    {
        const char *situation;
        bool xtest, serviceAnswers, toolkitOn, shortcuts, microphone;
        bool accessibility, toolkit, inputMonitoring, microphoneFlag;
    };
    const Row rows[] = {
        {"everything available", true, true, true, true, true, true, true, true, true},
        {"no XTEST", false, true, false, true, true, false, false, true, true},
        {"accessibility service silent", true, false, true, true, true, false, false, true, true},
        {"toolkit accessibility off", true, true, false, true, true, true, false, true, true},
        {"shortcuts not registered", true, true, true, false, true, true, true, false, true},
        {"no audio input", true, true, true, true, false, true, true, true, false},
    };
    for (const Row &row : rows) {
        accessibility.trusted = row.xtest;
        accessibilitySwitch.current = {row.serviceAnswers, row.toolkitOn};
        shortcutsRegistered = row.shortcuts;
        recordPermission.granted = row.microphone;
        // A fresh checker per row, because each checker reads the sources on its first check. Each
        // row's checker is destroyed at the end of its iteration.
        const PermissionStatusChecker checker(sources);
        scheduler.runPending();

        EXPECT_EQ(checker.accessibilityGranted(), row.accessibility) << row.situation;
        EXPECT_EQ(checker.toolkitAccessibilityEnabled(), row.toolkit) << row.situation;
        EXPECT_EQ(checker.inputMonitoringGranted(), row.inputMonitoring) << row.situation;
        EXPECT_EQ(checker.microphoneGranted(), row.microphoneFlag) << row.situation;
    }
}

TEST_F(PermissionStatusCheckerTest, MonitoringFollowsChangesEverySecondUntilTheViewLeaves)
{
    accessibility.trusted = false;
    PermissionStatusChecker checker(sources);
    scheduler.runPending();
    QSignalSpy accessibilityChanges(&checker, &PermissionStatusChecker::accessibilityGrantedChanged);

    // Starting runs a check at once, which raises the count from 1 to 2 before any interval
    // passes.
    checker.startMonitoring();
    EXPECT_TRUE(checker.isMonitoring());
    EXPECT_EQ(checksLogged(), 2) << "checks at once";

    accessibility.trusted = true;
    scheduler.advance(PermissionStatusChecker::checkInterval);
    EXPECT_TRUE(checker.accessibilityGranted());
    // The signal fires once, on the false-to-true change seen by the first timed check.
    EXPECT_EQ(accessibilityChanges.count(), 1);
    EXPECT_EQ(checksLogged(), 3);

    checker.stopMonitoring();
    EXPECT_FALSE(checker.isMonitoring());
    // After stopping, even ten units on the clock produce no further check.
    scheduler.advance(10);
    EXPECT_EQ(checksLogged(), 3) << "no check once the view has left";
}

TEST_F(PermissionStatusCheckerTest, StartingAgainKeepsOneTimer)
{
    PermissionStatusChecker checker(sources);
    scheduler.runPending();
    checker.startMonitoring();
    checker.startMonitoring();
    // The count is taken after both starts, so any check the second start ran is excluded. Three
    // intervals then giving exactly three checks shows there is a single timer.
    const qsizetype before = checksLogged();

    scheduler.advance(3 * PermissionStatusChecker::checkInterval);
    EXPECT_EQ(checksLogged() - before, 3);
}

TEST_F(PermissionStatusCheckerTest, ASlowServiceDoesNotPileUpChecks)
{
    accessibilitySwitch.answerDelay = 2.5;
    PermissionStatusChecker checker(sources);
    checker.startMonitoring();
    scheduler.advance(10);

    // One request at a time: each waits 2.5 s for its answer while three ticks pass.
    EXPECT_LE(accessibilitySwitch.stateRequests, 5);
    // At least three requests in ten units shows that polling resumes after each delayed answer.
    EXPECT_GE(accessibilitySwitch.stateRequests, 3);
    // No runPending is needed: the answers that landed during advance already set the flag.
    EXPECT_TRUE(checker.accessibilityGranted());
}

TEST_F(PermissionStatusCheckerTest, ACheckerGoneWhileItWaitsForTheServiceIsLeftAlone)
{
    accessibilitySwitch.answerDelay = 0.5;
    auto checker = std::make_unique<PermissionStatusChecker>(sources);
    checker->startMonitoring();
    // The checker is destroyed while its first request waits 0.5 for an answer.
    checker.reset();

    scheduler.advance(5);
    // A check is logged only when the answer comes back. Nothing logged and nothing pending means
    // neither the late answer nor the timer reaches the destroyed checker.
    EXPECT_EQ(checksLogged(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(PermissionStatusCheckerTest, GrantingTurnsToolkitAccessibilityOnWhenTheServiceAgrees)
{
    struct Row
    {
        bool serviceAnswers, enableWorks, enabledAfter;
    };
    // The columns are: service answers, enabling succeeds, expected result. Only the first row,
    // where both hold, ends enabled. A silent service leaves the switch off even when enabling
    // would work.
    const Row rows[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Row &row : rows) {
        accessibilitySwitch.current = {row.serviceAnswers, false};
        accessibilitySwitch.enableWorks = row.enableWorks;
        PermissionStatusChecker checker(sources);
        scheduler.runPending();
        ASSERT_FALSE(checker.toolkitAccessibilityEnabled());

        checker.grantToolkitAccessibility();
        // The effect of granting lands through the scheduler, so the flag is read only after
        // runPending.
        scheduler.runPending();
        EXPECT_EQ(checker.toolkitAccessibilityEnabled(), row.enabledAfter)
            << row.serviceAnswers << " " << row.enableWorks;
    }
}

TEST_F(PermissionStatusCheckerTest, EachViewOwnsItsCheckerAndItsPollingEndsWithTheView)
{
    PermissionCheckers checkers(sources);
    auto settingsView = std::make_unique<QObject>();
    QObject onboardingView;
    // One checker per view object; the assertion shows that two views get two distinct checkers.
    PermissionStatusChecker *settings = checkers.create(settingsView.get());
    PermissionStatusChecker *onboarding = checkers.create(&onboardingView);
    ASSERT_NE(settings, onboarding);
    settings->startMonitoring();
    onboarding->startMonitoring();
    scheduler.runPending();
    const qsizetype bothPolling = checksLogged();

    // Destroying the view ends its checker's polling. One interval later only the onboarding
    // checker adds a check.
    settingsView.reset();
    scheduler.advance(PermissionStatusChecker::checkInterval);
    EXPECT_EQ(checksLogged() - bothPolling, 1) << "only the remaining view's checker polls";
    EXPECT_TRUE(onboarding->isMonitoring());
}

} // namespace

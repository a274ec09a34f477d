/*
 * Tests how the application delegate handles launch, onboarding, the settings window, shortcuts
 * and termination. The fixture's fakes add each visible effect to an event list that takeEvents
 * empties, and a manual scheduler moves only when a test advances it. Each test drives the
 * delegate, moves the scheduler by exact amounts and compares the events it drains, so the delays
 * asserted here are the delegate's timing contract. Launch happens in two phases:
 * applicationDidFinishLaunching does the synchronous setup, and runPending runs the work that
 * setup deferred.
 */
#include "app/hotkeymanager.h"
#include "app/statusbarcontroller.h"
#include "shellfixture.h"

namespace {

class AppDelegateTest : public ShellFixture
{
protected:
    // Runs the deferred launch work too, so the session listener, migration and permission check
    // have run by the time this returns, unless the migration is made to take time.
    void launch()
    {
        delegate.applicationDidFinishLaunching();
        scheduler.runPending();
    }

    // Launched, past onboarding, with a settings window that the settings action shows.
    void launchWithSettingsWindow()
    {
        // The window is registered before launch so the delegate's lookup can find it. takeEvents
        // then drops the launch events, so later assertions see only what the test itself causes.
        application.settingsWindow =
            &application.addWindow(QStringLiteral("com_lumora_settings"), QStringLiteral("Lumora Prompt Settings"));
        launch();
        takeEvents();
    }

    // Opens the settings from the menu and lets the whole presentation run.
    void openSettingsFully()
    {
        delegate.openSettingsWindow();
        // One second covers the whole opening sequence, which finishes 0.3 s after the request in
        // the timing test below.
        scheduler.advance(1.0);
    }
};

TEST_F(AppDelegateTest, LaunchBuildsTheItemAndShortcutsThenGoesToTheBackgroundBeforeStartingTheSession)
{
    // Only the synchronous part has run at this point. The status item and the Accessory policy
    // come first and both shortcuts are registered, but nothing tied to the session starts until
    // the scheduler runs.
    delegate.applicationDidFinishLaunching();

    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("install status item"), QStringLiteral("policy Accessory")}));
    EXPECT_TRUE(shortcuts.actions.contains(HotKeyManager::improveText));
    EXPECT_TRUE(shortcuts.actions.contains(HotKeyManager::voiceInput));

    scheduler.runPending();
    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("start auth listener"), QStringLiteral("migrate"),
                                         QStringLiteral("migrated"), QStringLiteral("check accessibility")}));
}

TEST_F(AppDelegateTest, FirstLaunchShowsOnboardingOnlyAfterTheMigrationAndDefersThePermissionCheck)
{
    services.onboardingComplete = false;
    services.migrationSeconds = 2.0;
    launch();
    // With a two-second migration, onboarding must not exist at 1.9 s and must appear at exactly
    // 2.0 s, right after the migrated event.
    scheduler.advance(1.9);
    EXPECT_EQ(application.onboardingWindow, nullptr);

    takeEvents();
    scheduler.advance(0.1);
    // Onboarding switches the policy to Regular so its window can take focus, and no accessibility
    // check happens while it is showing.
    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("migrated"), QStringLiteral("create onboarding"),
                                         QStringLiteral("policy Regular"),
                                         QStringLiteral("key Welcome to Lumora Prompt"), QStringLiteral("activate")}));
    EXPECT_EQ(delegate.onboardingWindow(), application.onboardingWindow);
}

TEST_F(AppDelegateTest, AFailedMigrationStillStartsTheProgram)
{
    services.migrationFails = true;
    launch();

    EXPECT_TRUE(takeEvents().contains(QStringLiteral("check accessibility")));
    // The failure is logged exactly once with its error text, and startup still reaches the
    // permission check.
    EXPECT_EQ(log.lines().filter(QStringLiteral("[AppDelegate] Token migration failed: keychain locked")).size(), 1);
}

TEST_F(AppDelegateTest, CompletingOnboardingTwiceClosesTheWindowAndChecksThePermissionOnce)
{
    services.onboardingComplete = false;
    launch();
    takeEvents();

    // The second call must change nothing: the events show one hide, one return to Accessory and
    // one permission check, and the delegate drops its window reference.
    application.onboardingWindow->onComplete();
    application.onboardingWindow->onComplete();

    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("hide Welcome to Lumora Prompt"),
                                         QStringLiteral("policy Accessory"), QStringLiteral("check accessibility")}));
    EXPECT_EQ(delegate.onboardingWindow(), nullptr);
}

TEST_F(AppDelegateTest, SettingsOpenAfterTheirWaitsAndComeToTheFront)
{
    launchWithSettingsWindow();
    statusItem.showPopover();
    takeEvents();

    // Traced timeline: the popover closes at once and the policy turns Regular on the next run.
    // Activation follows at 0.05 s and the window shows at 0.1 s. It becomes key and front at 0.3
    // s, and nothing more happens in the next five seconds.
    delegate.openSettingsWindow();
    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("close popover")}));
    scheduler.runPending();
    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("policy Regular")}));
    scheduler.advance(0.049);
    EXPECT_TRUE(takeEvents().isEmpty());
    scheduler.advance(0.001);
    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("activate")}));
    scheduler.advance(0.05);
    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("show settings")}));
    scheduler.advance(0.2);
    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("key Lumora Prompt Settings"),
                                         QStringLiteral("front Lumora Prompt Settings")}));
    scheduler.advance(5.0);
    EXPECT_TRUE(takeEvents().isEmpty());
}

TEST_F(AppDelegateTest, ClosingTheSettingsReturnsToTheBackgroundUnlessAnotherTitledWindowIsVisible)
{
    struct Case
    {
        const char *name;
        bool onboardingOpen;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"settings alone", false, {QStringLiteral("policy Accessory")}},
        {"onboarding still open", true, {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QStringList timeline;
        // Each row gets its own application, status item and services on a private timeline, so
        // the onboarding flag applies from launch. The scheduler and the other collaborators are
        // the fixture's.
        FakeApplication app{timeline};
        FakeStatusItem item{timeline};
        RecordingServices calls{timeline, scheduler};
        calls.onboardingComplete = !row.onboardingOpen;
        AppDelegate shell{{state, scheduler, app, item, notifications, shortcuts, flow, alerts, calls}};
        app.settingsWindow = &app.addWindow(QStringLiteral("settings"), QStringLiteral("Settings"));
        shell.applicationDidFinishLaunching();
        scheduler.runPending();
        shell.openSettingsWindow();
        scheduler.advance(1.0);
        timeline.clear();

        app.settingsWindow->close();
        // Closing waits 0.1 s before it acts. An onboarding window that is still open keeps the
        // Regular policy, so that row expects no event.
        scheduler.advance(0.099);
        EXPECT_TRUE(timeline.isEmpty());
        scheduler.advance(0.001);
        EXPECT_EQ(timeline, row.expected);
    }
}

TEST_F(AppDelegateTest, ASettingsWindowThatIsNotFoundInTimeSendsTheProgramBackLater)
{
    launch();
    // No settings window is registered, so the lookup fails. The program still returns to
    // Accessory 0.8 s after the request (0.3 plus 0.5 here), even though a matching visible window
    // appears in between.
    delegate.openSettingsWindow();
    scheduler.advance(0.3);
    takeEvents();

    // The window opens after the lookup: it is not looked for again.
    application.addWindow(QStringLiteral("settings"), QStringLiteral("Settings")).visible = true;
    scheduler.advance(0.499);
    EXPECT_TRUE(takeEvents().isEmpty());
    scheduler.advance(0.001);
    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("policy Accessory")}));
}

TEST_F(AppDelegateTest, FindsTheSettingsWindowByIdentifierOrByTitle)
{
    struct Case
    {
        const char *identifier;
        const char *title;
        bool visible;
        bool titled;
        bool found;
    };
    // The rows show the rules. An identifier match counts whether or not the window is visible or
    // titled, but the all-capitals identifier does not match. A title match needs a visible,
    // titled window and accepts the preferences word in any letter case or a non-English title. A
    // welcome window is not taken.
    const QList<Case> cases = {
        {"com_lumora_Settings", "", false, false, true},
        {"settingsWindow", "Lumora", false, true, true},
        {"SETTINGS", "Lumora Prompt", true, true, false},
        {"", "Lumora Prompt Preferences", true, true, true},
        {"", "PREFERENCES", true, true, true},
        {"", "Настройки Lumora Prompt", true, true, true},
        {"", "Settings", false, true, false},
        {"", "Settings", true, false, false},
        {"", "Welcome to Lumora Prompt", true, true, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2")
                         .arg(QString::fromUtf8(row.identifier), QString::fromUtf8(row.title))
                         .toStdString());
        QStringList timeline;
        FakeApplication app{timeline};
        FakeApplicationWindow &window =
            app.addWindow(QString::fromUtf8(row.identifier), QString::fromUtf8(row.title), row.titled);
        window.visible = row.visible;
        // The delegate is only constructed, not launched, before findSettingsWindow is called.
        AppDelegate shell{{state, scheduler, app, statusItem, notifications, shortcuts, flow, alerts, services}};
        EXPECT_EQ(shell.findSettingsWindow() == &window, row.found);
    }
}

TEST_F(AppDelegateTest, VoiceInputShowsThePopoverAndAsksForARecordingALittleLater)
{
    launch();
    signIn();
    int recordingRequests = 0;
    notifications.addObserver(AppDelegate::startVoiceRecordingNotification, [&] { ++recordingRequests; });

    // Whether the popover started closed or open, it must be shown after the next run, and exactly
    // one recording request must arrive at 0.3 s, not at 0.299 s.
    for (const bool popoverWasOpen : {false, true}) {
        SCOPED_TRACE(popoverWasOpen);
        recordingRequests = 0;
        statusItem.popoverShown = popoverWasOpen;
        shortcuts.press(HotKeyManager::voiceInput);
        scheduler.runPending();
        EXPECT_TRUE(statusItem.popoverShown);
        scheduler.advance(0.299);
        EXPECT_EQ(recordingRequests, 0);
        scheduler.advance(0.001);
        EXPECT_EQ(recordingRequests, 1);
    }
}

TEST_F(AppDelegateTest, SignInRequestsAndAuthLinksOpenTheSettingsOverTheClosedPopover)
{
    // Each of the three ways in (a direct call, an auth link and the status menu item) must close
    // the popover, show the settings window, switch to Regular and bring the window to the front.
    const QList<std::function<void()>> requests = {[this] { delegate.showSettingsWindow(); },
                                                   [this] { delegate.presentAccountAfterAuthLink(); },
                                                   [this] { statusItem.choose(QStringLiteral("Settings...")); }};
    launchWithSettingsWindow();
    for (const std::function<void()> &request : requests) {
        statusItem.popoverShown = true;
        application.settingsWindow->visible = false;
        takeEvents();

        request();
        scheduler.advance(1.0);

        EXPECT_FALSE(statusItem.popoverShown);
        EXPECT_TRUE(application.settingsWindow->visible);
        EXPECT_EQ(application.activationPolicy(), ActivationPolicy::Regular);
        EXPECT_TRUE(takeEvents().contains(QStringLiteral("front Lumora Prompt Settings")));
    }
}

TEST_F(AppDelegateTest, TerminationStopsTheSessionListener)
{
    launch();
    takeEvents();
    delegate.applicationWillTerminate();
    // Termination records only the stop of the auth listener and no other event.
    EXPECT_EQ(takeEvents(), (QStringList{QStringLiteral("stop auth listener")}));
}

} // namespace

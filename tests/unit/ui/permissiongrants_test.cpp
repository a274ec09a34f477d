// What each permission row's "Grant" does on this desktop and what the row says about it.
#include "app/permissionstatuschecker.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakepermissions.h"
#include "runtime/manualscheduler.h"
#include "ui/models/permissions/permissiongrants.h"

#include <gtest/gtest.h>

namespace {

using Permission = PermissionGrants::Permission;

// These strings are fed to the fake as its unsupported text and its limitation text; each test
// compares exact strings, so they only need to differ from each other.
const QString waylandOnly = QStringLiteral("This Wayland session offers no X11 access.");
const QString xwaylandOnly = QStringLiteral("This is a Wayland session: X11 programs only.");

class PermissionGrantsTest : public ::testing::Test
{
protected:
    ManualScheduler scheduler;
    FakeAccessibility accessibility;
    FakeAccessibilitySwitch accessibilitySwitch{scheduler};
    FakeRecordPermission recordPermission;
    FakeWorkspace workspace;
    // The checker shares the fake accessibility, switch, record permission and scheduler with the
    // test; the lambda passed to it always returns false.
    PermissionStatusChecker checker{
        {accessibility, accessibilitySwitch, recordPermission, [] { return false; }, scheduler}};
    // Grants gets only the accessibility fake and the workspace; the checker is handed in on each
    // grant call.
    PermissionGrants grants{accessibility, workspace};
};

TEST_F(PermissionGrantsTest, AccessibilityTurnsOnTheToolkitSwitchUnlessTheSessionHasNoX11)
{
    struct Row
    {
        const char *name;
        QString unsupported;
        QString limitation;
        bool switchTurnedOn;
        QString said;
    };
    // Rows, traced: neither text set turns the switch on and returns the generic message; a
    // limitation turns it on and returns the limitation; an unsupported text leaves the switch off
    // and returns that text.
    const QList<Row> rows = {
        {"X11 session",
         {},
         {},
         true,
         QStringLiteral("Desktop accessibility is being turned on. If this stays at Grant, the desktop's "
                        "accessibility service (AT-SPI) is not installed or not running.")},
        {"Wayland with XWayland: turned on, and the limit is said", {}, xwaylandOnly, true, xwaylandOnly},
        {"Wayland only: nothing to turn on, the reason is said", waylandOnly, {}, false, waylandOnly},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        accessibility.unsupported = row.unsupported;
        accessibility.limitation = row.limitation;
        // The switch is reset each row with enabled false, so a previous row's turning on cannot
        // carry over.
        accessibilitySwitch.current = {true, false};
        // The checker reads the reset state first, so its later value shows a fresh look rather
        // than a stale one.
        checker.checkPermissions();
        scheduler.runPending();

        EXPECT_EQ(grants.grant(Permission::Accessibility, &checker), row.said);
        // The switch change and the checker's new look happen as queued work, so they are checked
        // only after this run.
        scheduler.runPending();

        EXPECT_EQ(accessibilitySwitch.current.enabled, row.switchTurnedOn);
        EXPECT_EQ(checker.toolkitAccessibilityEnabled(), row.switchTurnedOn) << "the checker looks again at once";
    }
}

TEST_F(PermissionGrantsTest, InputMonitoringGrantsNothingAndSaysWhy)
{
    // Nothing is granted for input monitoring, and no settings pane or URL is opened.
    const QString said = grants.grant(Permission::InputMonitoring, &checker);
    EXPECT_TRUE(said.contains(QStringLiteral("X11 asks no permission"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Shortcuts"))) << "where a conflicting shortcut is changed";
    EXPECT_TRUE(workspace.openedPanes.isEmpty());
    EXPECT_TRUE(workspace.openedUrls.isEmpty());

    // An unsupported text replaces the whole explanation with that text.
    accessibility.unsupported = waylandOnly;
    EXPECT_EQ(grants.grant(Permission::InputMonitoring, &checker), waylandOnly);
}

TEST_F(PermissionGrantsTest, MicrophoneOpensTheSoundSettingsOrSaysThereAreNone)
{
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "settings program" : "no settings program");
        // Cleared each round so the check below sees only this round's request.
        workspace.openedPanes.clear();
        workspace.opensSettings = opens;

        const QString said = grants.grant(Permission::Microphone, &checker);

        // The microphone pane is requested in both rounds; only the returned message depends on
        // whether a settings program opened.
        EXPECT_EQ(workspace.openedPanes, QList<Workspace::SettingsPane>{Workspace::SettingsPane::Microphone});
        EXPECT_EQ(said.startsWith(QStringLiteral("No sound settings program was found")), !opens) << said.toStdString();
        EXPECT_FALSE(said.isEmpty());
    }
}

TEST_F(PermissionGrantsTest, ExplanationsBeforeAnythingIsPressed)
{
    // The bool decides only the accessibility row: true leaves nothing to explain, and the other
    // rows stay empty either way.
    EXPECT_EQ(grants.explanation(Permission::Accessibility, false),
              PermissionStatusChecker::toolkitAccessibilityExplanation);
    EXPECT_EQ(grants.explanation(Permission::Accessibility, true), QString()) << "nothing left to turn on";
    EXPECT_EQ(grants.explanation(Permission::InputMonitoring, false), QString());
    EXPECT_EQ(grants.explanation(Permission::Microphone, false), QString());

    // An unsupported text is returned for accessibility and input monitoring whatever the bool is.
    accessibility.unsupported = waylandOnly;
    EXPECT_EQ(grants.explanation(Permission::Accessibility, false), waylandOnly);
    EXPECT_EQ(grants.explanation(Permission::InputMonitoring, true), waylandOnly);
}

} // namespace

// The permission rows drawn offscreen in both looks (the settings' plain rows, the onboarding page's described ones)
// in the light and the dark palette, before and after every permission is granted. The rows follow their checker,
// and a "Grant" press leaves its sentence under the row.
// Pictures: artifacts/ui/permission-rows-<look>-<state>-<theme>.png.
#include "app/permissioncheckers.h"
#include "darkpalette.h"
#include "eventpump.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakepermissions.h"
#include "qtprinters.h"
#include "quickitems.h"
#include "runtime/manualscheduler.h"
#include "ui/models/permissions/permissiongrants.h"
#include "ui/uiengine.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

// The three rows share one checker made through the `Permissions` object and started once the Pane
// completes. The objectName of each row is what `part` searches for. `detailed` is set at
// creation, and the Pane's 480x520 decides the window size.
const char *const rowsQml = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumora.Ui

Pane {
    id: root
    property bool detailed: false
    readonly property var checker: Permissions.create(this)
    width: 480
    height: 520
    padding: 20
    background: Rectangle { color: DSColors.windowBackground }
    Component.onCompleted: checker.startMonitoring()

    ColumnLayout {
        width: parent.width
        spacing: 12
        PermissionRow { objectName: "accessibility"; checker: root.checker; permission: PermissionGrants.Accessibility; detailed: root.detailed; Layout.fillWidth: true }
        PermissionRow { objectName: "inputMonitoring"; checker: root.checker; permission: PermissionGrants.InputMonitoring; detailed: root.detailed; Layout.fillWidth: true }
        PermissionRow { objectName: "microphone"; checker: root.checker; permission: PermissionGrants.Microphone; detailed: root.detailed; Layout.fillWidth: true }
    }
}
)";

// Pairs the palette applied application-wide with the suffix used in picture names.
struct Theme
{
    const char *name;
    QPalette palette;
};

class PermissionRowTest : public ::testing::Test
{
protected:
    // Baseline for every test: accessibility trusted and the switch reported as {true, false}.
    // Both objects are registered under the names the QML uses before any component is created.
    void SetUp() override
    {
        accessibility.trusted = true;
        accessibilitySwitch.current = {true, false};
        ui.provide("Permissions", &checkers);
        ui.provide("PermissionGrants", &grants);
    }
    // Restores the default palette so a dark palette set by a test does not carry into the next
    // one.
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    // The three rows in a window of their own, shown offscreen.
    QQuickItem *showRows(bool detailed)
    {
        // Compiled on the UI engine so the provided `Permissions` and `PermissionGrants` objects
        // resolve. The URL only names the inline data.
        QQmlComponent component(ui.engine());
        component.setData(rowsQml, QUrl(QStringLiteral("qrc:/permissionrows.qml")));
        // Initial properties are applied during creation, so `detailed` already holds its value
        // when Component.onCompleted starts monitoring. Resetting m_root deletes any previous
        // root.
        m_root.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("detailed"), detailed}})));
        // On failure the component's error string explains why, and the null return lets the
        // caller's ASSERT stop the test.
        EXPECT_NE(m_root, nullptr) << component.errorString().toStdString();
        if (!m_root) {
            return nullptr;
        }
        // A bare window sized from the Pane's own width and height, with the root hung under its
        // content item.
        m_window = std::make_unique<QQuickWindow>();
        m_root->setParentItem(m_window->contentItem());
        m_window->resize(int(m_root->width()), int(m_root->height()));
        m_window->show();
        // Runs whatever creating the rows queued on the manual scheduler, before the test waits
        // for the window to be exposed.
        scheduler.runPending();
        EXPECT_TRUE(pumpEventsUntil([&] { return m_window->isExposed(); }));
        return m_root.get();
    }

    // Looks up the row first and then the part inside it, so parts with the same name in different
    // rows (grant, note) do not clash. A missing row or part records a failure and yields null.
    QQuickItem *part(const char *row, const char *name)
    {
        QQuickItem *rowItem = findQuickItem(m_root.get(), QString::fromLatin1(row));
        EXPECT_NE(rowItem, nullptr) << row;
        QQuickItem *found = rowItem ? findQuickItem(rowItem, QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << row << " " << name;
        return found;
    }

    // False for a missing part as well as a hidden one; a missing part also fails the test through
    // `part`.
    bool shown(const char *row, const char *name)
    {
        QQuickItem *found = part(row, name);
        return found != nullptr && found->isVisible();
    }

    QString note(const char *row)
    {
        // A hidden note reads as an empty string, so a granted row with no note compares equal to
        // QString().
        return shown(row, "note") ? part(row, "note")->property("text").toString() : QString();
    }

    void press(const char *row)
    {
        // Pressing through the accessibility action needs no coordinates or mouse events, so it
        // works in the offscreen window.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(part(row, "grant"));
        ASSERT_NE(accessible, nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    void saveArtifact(const QString &name)
    {
        // Lets the layouts settle after the last change.
        pumpEventsUntil([] { return false; }, 50);
        // The predicate is never true, so the call only pumps events until its limit of 50 runs
        // out.
        const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(
            m_window->grabWindow().save(folder + QStringLiteral("/permission-rows-") + name + QStringLiteral(".png")));
    }

    // The scheduler comes first because the fake switch and the checkers take it.
    ManualScheduler scheduler;
    FakeAccessibility accessibility;
    FakeAccessibilitySwitch accessibilitySwitch{scheduler};
    FakeRecordPermission recordPermission;
    FakeWorkspace workspace;
    bool shortcutsRegistered = false;
    // The lambda reads `shortcutsRegistered` each time it is called, so flipping the flag changes
    // what the next check reports.
    PermissionCheckers checkers{
        {accessibility, accessibilitySwitch, recordPermission, [this] { return shortcutsRegistered; }, scheduler}};
    PermissionGrants grants{accessibility, workspace};
    // Declared after the checkers and grants, so the engine is destroyed before them; m_root and
    // m_window, declared last, are destroyed before the engine.
    UiEngine ui;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_root;
};

TEST_F(PermissionRowTest, RowsFollowTheCheckerAndSayWhatGrantDid)
{
    // Four passes in all: plain and detailed, each in light and dark.
    const QList<Theme> themes = {{"light", QPalette()}, {"dark", darkPalette()}};
    for (const bool detailed : {false, true}) {
        for (const Theme &theme : themes) {
            const QString look = detailed ? QStringLiteral("detailed") : QStringLiteral("plain");
            SCOPED_TRACE(look.toStdString() + " " + theme.name);
            QGuiApplication::setPalette(theme.palette);
            // The previous pass granted everything, so each pass resets the fakes to "nothing
            // granted" before the rows are built.
            accessibilitySwitch.current = {false, false};
            recordPermission.granted = false;
            shortcutsRegistered = false;
            workspace.opensSettings = false;
            // showRows replaces the window and root, and with them the checker that the QML
            // creates.
            ASSERT_NE(showRows(detailed), nullptr);

            // Before any grant, every row offers Grant and none shows Granted. Descriptions appear
            // only in the detailed look.
            for (const char *row : {"accessibility", "inputMonitoring", "microphone"}) {
                EXPECT_TRUE(shown(row, "grant")) << row;
                EXPECT_FALSE(shown(row, "granted")) << row;
                EXPECT_EQ(shown(row, "description"), detailed) << row;
            }
            // Only the microphone row carries the optional tag, and only in the detailed look.
            EXPECT_EQ(shown("microphone", "optional"), detailed);
            EXPECT_FALSE(shown("accessibility", "optional"));
            // With the switch reported off, the accessibility note holds the checker's fixed
            // explanation text.
            EXPECT_EQ(note("accessibility"), PermissionStatusChecker::toolkitAccessibilityExplanation)
                << "said before the switch is turned on";

            // With `opensSettings` false, neither press can open a settings program, so each row
            // leaves its explanatory sentence as a note.
            press("inputMonitoring");
            press("microphone");
            EXPECT_TRUE(note("inputMonitoring").contains(QStringLiteral("X11 asks no permission")));
            EXPECT_TRUE(note("microphone").startsWith(QStringLiteral("No sound settings program")));
            saveArtifact(look + QStringLiteral("-missing-") + QString::fromLatin1(theme.name));

            // Asking the bus starts the service (D-Bus activation); the press turns toolkit accessibility on.
            accessibilitySwitch.current = {true, false};
            // runPending completes the work the press queued, after which the fake switch must
            // report itself enabled.
            press("accessibility");
            scheduler.runPending();
            EXPECT_TRUE(accessibilitySwitch.current.enabled);
            // The other two grants are picked up by the periodic check, so the clock moves exactly
            // one check interval before the rows are read.
            shortcutsRegistered = true;
            recordPermission.granted = true;
            scheduler.advance(PermissionStatusChecker::checkInterval);
            for (const char *row : {"accessibility", "inputMonitoring", "microphone"}) {
                EXPECT_TRUE(shown(row, "granted")) << row << ": the next check is followed";
                EXPECT_FALSE(shown(row, "grant")) << row;
                EXPECT_FALSE(shown(row, "note")) << row << ": a granted row says nothing more";
            }
            saveArtifact(look + QStringLiteral("-granted-") + QString::fromLatin1(theme.name));

            // Both are torn down at the end of each pass so the next pass builds a fresh window,
            // root and checker.
            m_window.reset();
            m_root.reset();
        }
    }
}

// The fake reports untrusted together with an unsupported reason, as a session without X11 access
// would.
TEST_F(PermissionRowTest, AWaylandOnlySessionExplainsInsteadOfGranting)
{
    accessibility.trusted = false;
    accessibility.unsupported = QStringLiteral("This Wayland session offers no X11 access.");
    ASSERT_NE(showRows(false), nullptr);
    // The unsupported reason is shown word for word as the accessibility note.
    EXPECT_EQ(note("accessibility"), accessibility.unsupported);
    press("accessibility");
    scheduler.runPending();
    // The switch keeps the {true, false} state from SetUp: pressing Grant leaves it disabled, and
    // the note does not change.
    EXPECT_FALSE(accessibilitySwitch.current.enabled);
    EXPECT_EQ(note("accessibility"), accessibility.unsupported);
}

} // namespace

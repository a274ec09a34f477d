// A view that shows permissions, as the settings and onboarding screens do: it makes its own checker through the
// program's `Permissions` object, binds to its flags, and its polling ends when the view goes away.
#include "app/permissioncheckers.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakepermissions.h"
#include "runtime/manualscheduler.h"
#include "ui/uiengine.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace {

// The fakes keep their default states, and the shortcuts check always reports true.
TEST(PermissionViewsTest, AViewBindsToItsOwnCheckerWhichStopsWithIt)
{
    ManualScheduler scheduler;
    FakeAccessibility accessibility;
    FakeAccessibilitySwitch accessibilitySwitch(scheduler);
    FakeRecordPermission recordPermission;
    // The checkers are registered under `Permissions`, so `Permissions.create(this)` in the QML
    // makes a checker for that item.
    PermissionCheckers checkers({accessibility, accessibilitySwitch, recordPermission, [] { return true; }, scheduler});
    UiEngine ui;
    ui.provide("Permissions", &checkers);

    QQmlComponent component(ui.engine());
    component.setData(R"(
import QtQuick
import Lumora.Ui

Item {
    readonly property var checker: Permissions.create(this)
    readonly property bool accessibility: checker.accessibilityGranted
    readonly property bool microphone: checker.microphoneGranted
    readonly property string explanation: checker.toolkitAccessibilityExplanation
    Component.onCompleted: checker.startMonitoring()
}
)",
                      QUrl(QStringLiteral("qrc:/permissionview.qml")));
    // The view owns nothing else here: deleting it is the only change between the two request
    // counts.
    std::unique_ptr<QObject> view(component.create());
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    // Runs the first check queued by startMonitoring, so the bound properties hold checked values.
    scheduler.runPending();
    EXPECT_TRUE(view->property("accessibility").toBool());
    EXPECT_FALSE(view->property("microphone").toBool());
    EXPECT_FALSE(view->property("explanation").toString().isEmpty());

    recordPermission.granted = true;
    // Advancing the scheduler runs the next check, which sees the microphone grant and updates the
    // binding.
    scheduler.advance(1);
    EXPECT_TRUE(view->property("microphone").toBool()) << "the binding follows the next check";

    // `stateRequests` counts the checker's queries to the switch. After the view is deleted,
    // advancing the clock must add none, which shows that polling stopped with the view.
    const int requestsWhileShown = accessibilitySwitch.stateRequests;
    view.reset();
    scheduler.advance(5);
    EXPECT_EQ(accessibilitySwitch.stateRequests, requestsWhileShown);
}

} // namespace

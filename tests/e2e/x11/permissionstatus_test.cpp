// The permission states the program shows, read from the test session's real sources: the X server (XTEST), the
// session bus's accessibility service, the sound server's virtual microphone, and shortcuts grabbed on the display.
#include "app/permissionstatuschecker.h"
#include "e2e/x11/x11testsupport.h"
#include "platform/linux/permissions/dbusaccessibilityswitch.h"
#include "platform/linux/permissions/gstaudioinputs.h"
#include "platform/linux/x11/x11accessibility.h"
#include "platform/linux/x11/x11globalshortcuts.h"
#include "runtime/qtscheduler.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PermissionStatusTest, TheTestSessionGrantsEveryPermissionWhileTheShortcutIsGrabbed)
{
    QtScheduler scheduler;
    X11Accessibility accessibility(qtConnection());
    DBusAccessibilitySwitch accessibilitySwitch;
    GstAudioInputs audioInputs;
    QTemporaryDir settingsDirectory;
    X11GlobalShortcuts shortcuts(
        qtConnection(),
        std::make_unique<QSettings>(settingsDirectory.filePath(QStringLiteral("keys.conf")), QSettings::IniFormat));
    bool grabbed = false;
    PermissionStatusChecker checker(
        {accessibility, accessibilitySwitch, audioInputs, [&] { return grabbed; }, scheduler});
    checker.startMonitoring();

    // The microphone's first count waits for GStreamer to load its plugins in the session's fresh cache.
    EXPECT_TRUE(waitUntil([&] { return checker.accessibilityGranted() && checker.microphoneGranted(); }, 15000))
        << "accessibility " << checker.accessibilityGranted() << ", microphone " << checker.microphoneGranted();
    EXPECT_FALSE(checker.inputMonitoringGranted());

    grabbed = static_cast<bool>(shortcuts.declare(QStringLiteral("improveText"), KeyCombination{34, 0x120000}, [] {}));
    ASSERT_TRUE(grabbed);
    EXPECT_TRUE(waitUntil([&] { return checker.inputMonitoringGranted(); }, 3000));

    // Turning toolkit accessibility on reaches the session's service and the checker's next look. The switch is
    // the whole session's: it is turned off again for the tests that follow.
    ASSERT_FALSE(checker.toolkitAccessibilityEnabled());
    checker.grantToolkitAccessibility();
    EXPECT_TRUE(waitUntil([&] { return checker.toolkitAccessibilityEnabled(); }, 3000));
    QDBusMessage off =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    off.setArguments(
        {QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(false))});
    EXPECT_EQ(QDBusConnection::sessionBus().call(off, QDBus::Block, 3000).type(), QDBusMessage::ReplyMessage);
}

} // namespace

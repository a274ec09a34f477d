// Desktop notifications only for what a user would otherwise miss, and none once they are turned off.
#include "app/usernotifier.h"
#include "fakes/memoryuserdefaults.h"
#include "fakes/recordingdesktopnotifications.h"

#include <gtest/gtest.h>

namespace {

// The rows cover three cases. With the key never written, notifications default to on and both
// texts are shown. An open popover suppresses only the failure notice. Turning the setting off
// suppresses both.
TEST(UserNotifierTest, NotifiesWhatWouldBeMissedWhileAllowed)
{
    struct Row
    {
        const char *name;
        std::optional<bool> showNotifications; // none: never set
        bool popoverShown;
        QStringList expected;
    };
    // The two texts are listed in the order the notifier is called below: the update notice first,
    // then the failure.
    const QStringList both = {QStringLiteral("Lumora Prompt 0.2.0 is available: Open Check for Updates in the menu "
                                             "to download it."),
                              QStringLiteral("Improvement failed: No credits left")};
    const QList<Row> rows = {
        {"on by default, popover closed", std::nullopt, false, both},
        {"popover open: the failure is seen there", true, true, {both.first()}},
        {"turned off: none", false, false, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MemoryUserDefaults defaults;
        if (row.showNotifications) {
            defaults.setValue(QStringLiteral("showNotifications"), *row.showNotifications);
        }
        RecordingDesktopNotifications notifications;
        // The lambda captures `row` by reference, so the notifier sees the row's popover state
        // each time it asks.
        UserNotifier notifier(notifications, defaults, [&] { return row.popoverShown; });
        notifier.newerVersionFound(QStringLiteral("0.2.0"));
        notifier.failed(QStringLiteral("Improvement"), QStringLiteral("No credits left"));
        EXPECT_EQ(notifications.shown, row.expected);
    }
}

} // namespace

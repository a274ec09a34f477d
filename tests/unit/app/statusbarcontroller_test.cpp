/*
 * Tests StatusBarController through ShellFixture, where every call lands on one timeline of
 * events. The fixture constructor finishes launching, runs queued work and drops those events, so
 * each test sees only what it causes. The tests check the menu's order, titles, keys and enabled
 * state, and the credits row, which is refreshed only when the menu opens. They also check that
 * primary clicks toggle the popover and that each command produces its own events.
 */
#include "app/statusbarcontroller.h"
#include "shellfixture.h"

namespace {

class StatusBarControllerTest : public ShellFixture
{
protected:
    StatusBarControllerTest()
    {
        // Launching queues work, so runPending must follow before the menu exists in its final
        // form. takeEvents then clears the launch events.
        delegate.applicationDidFinishLaunching();
        scheduler.runPending();
        takeEvents();
    }

    StatusBarController &controller() { return *delegate.statusBarController(); }
};

TEST_F(StatusBarControllerTest, MenuHoldsTheBalanceAndTheCommandsInOrder)
{
    struct Entry
    {
        QString title;
        QString key;
        bool enabled;
    };
    // An empty title stands for a separator row; the loop expects `item.separator` exactly when
    // the title is empty.
    const QString separator;
    const QList<Entry> expected = {
        {QStringLiteral("Credits: 0"), {}, false},
        {separator, {}, false},
        {QStringLiteral("Improve Selected Text"), QStringLiteral("p"), true},
        {QStringLiteral("Show Popover"), QStringLiteral("o"), true},
        {separator, {}, false},
        {QStringLiteral("Check for Updates..."), {}, true},
        {QStringLiteral("Settings..."), QStringLiteral(","), true},
        {separator, {}, false},
        {QStringLiteral("Quit"), QStringLiteral("q"), true},
    };
    ASSERT_EQ(statusItem.menu.size(), expected.size());
    for (qsizetype index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        const StatusMenuItem &item = statusItem.menu.at(index);
        EXPECT_EQ(item.separator, expected.at(index).title.isEmpty());
        EXPECT_EQ(item.title, expected.at(index).title);
        EXPECT_EQ(item.keyEquivalent, expected.at(index).key);
        // An item counts as enabled when it carries an action, so the credits row and the
        // separators have none.
        EXPECT_EQ(static_cast<bool>(item.action), expected.at(index).enabled);
    }
}

TEST_F(StatusBarControllerTest, TheBalanceIsReadAgainEachTimeTheMenuOpens)
{
    // 5'000'000'000 is beyond the 32-bit range, so the title has to format a 64-bit count without
    // truncating it.
    for (const qint64 credits : {qint64{100}, qint64{97}, qint64{5'000'000'000}}) {
        state.updateCredits(credits);
        scheduler.runPending();
        // The credit update has landed, yet the first menu title is still stale: the menu is
        // rebuilt only by openMenu.
        EXPECT_NE(statusItem.menu.first().title, controller().creditsTitle());
        statusItem.openMenu();
        EXPECT_EQ(statusItem.menu.first().title, QStringLiteral("Credits: %1").arg(credits));
    }
}

TEST_F(StatusBarControllerTest, PrimaryClicksOpenAndCloseThePopover)
{
    statusItem.click();
    EXPECT_TRUE(statusItem.popoverShown);
    statusItem.click();
    EXPECT_FALSE(statusItem.popoverShown);

    // The menu does not take over the primary click after it has been used.
    statusItem.choose(QStringLiteral("Check for Updates..."));
    statusItem.click();
    EXPECT_TRUE(statusItem.popoverShown);
}

TEST_F(StatusBarControllerTest, MenuCommandsReachTheirActions)
{
    struct Case
    {
        QString title;
        QStringList events;
    };
    const QList<Case> cases = {
        {QStringLiteral("Improve Selected Text"), {QStringLiteral("improve")}},
        {QStringLiteral("Show Popover"), {QStringLiteral("show popover")}},
        {QStringLiteral("Check for Updates..."), {QStringLiteral("check for updates")}},
        {QStringLiteral("Settings..."), {QStringLiteral("close popover")}},
        {QStringLiteral("Quit"), {QStringLiteral("terminate")}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.title.toStdString());
        statusItem.choose(row.title);
        EXPECT_EQ(takeEvents(), row.events);
        // Advancing the clock lets any delayed follow-up of the command run. The second takeEvents
        // drops those events, so each case compares only its immediate events.
        scheduler.advance(1.0);
        takeEvents();
    }
}

} // namespace

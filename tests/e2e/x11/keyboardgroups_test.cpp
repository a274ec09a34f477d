// Synthetic keys and shortcut grabs with two keyboard layouts ("us,dvorak"), the second one active: the key that
// gives C in the first layout gives J in the second, the one that gives I gives C, and I sits on the first's G.
#include "e2e/x11/x11testsupport.h"
#include "platform/linux/x11/x11globalshortcuts.h"
#include "platform/linux/x11/x11keyboardlayout.h"
#include "platform/linux/x11/xtestkeyboardevents.h"
#include "runtime/qtscheduler.h"
#include "support/runtask.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// Key codes of the evdev keyboard map the X server uses.
constexpr quint8 controlKey = 37;
constexpr quint8 shiftKey = 50;
constexpr quint8 capsLockKey = 66; // switches the layout with the option grp:caps_toggle
constexpr quint8 keyOfUsI = 31;    // C in Dvorak
constexpr quint8 keyOfUsG = 42;    // I in Dvorak

quint32 activeGroup()
{
    return X11KeyboardLayout::current(qtConnection()).activeGroup();
}

// Presses `keys` in order and releases them in reverse, as raw key codes, whatever symbols they carry.
void pressKeyCodes(const QList<quint8> &keys)
{
    xcb_connection_t *connection = qtConnection();
    for (const quint8 key : keys) {
        xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    for (auto key = keys.crbegin(); key != keys.crend(); ++key) {
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(connection);
    pump(200);
}

// The key each layout puts a letter on, as the XKB rules build the maps.
TEST(KeyboardLayoutLookup, TheActiveGroupsKeyElseTheFirstGroupThatHasIt)
{
    struct Row
    {
        const char *layouts;
        quint32 group;
        quint32 keysym;
        quint8 keycode;
    };
    constexpr quint32 c = 'c';
    constexpr quint32 i = 'i';
    constexpr quint32 v = 'v';
    const Row rows[] = {
        {"us,dvorak", 0, c, 54},
        {"us,dvorak", 1, c, keyOfUsI},
        {"us,dvorak", 1, i, keyOfUsG},
        {"us,dvorak", 1, v, 60},
        {"dvorak,us", 1, c, 54},
        {"dvorak,us", 0, c, keyOfUsI},
        // No Latin letters in the Russian layout: the key of the layout that has them, as toolkits read shortcuts.
        {"ru,us", 0, c, 54},
        {"ru,us", 1, c, 54},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(X11KeyboardLayout::fromRules(row.layouts, row.group).keycodeFor(row.keysym), row.keycode)
            << row.layouts << " group " << row.group << " keysym " << char(row.keysym);
    }
}

class KeyboardGroups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetKeyboard();
        ASSERT_TRUE(
            runProgram(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us,dvorak"),
                                                     QStringLiteral("-option"), QStringLiteral("grp:caps_toggle")}));
        pump(200);
    }

    void TearDown() override
    {
        m_shortcuts.reset();
        runProgram(QStringLiteral("setxkbmap"),
                   {QStringLiteral("-layout"), QStringLiteral("us"), QStringLiteral("-option")});
        pump(200);
        resetKeyboard();
    }

    // Switches to the other layout with the layout-switch key.
    void switchLayout(quint32 expectedGroup)
    {
        pressKeyCodes({capsLockKey});
        ASSERT_TRUE(waitUntil([&] { return activeGroup() == expectedGroup; })) << "group " << activeGroup();
        pump(200);
    }

    QtScheduler m_scheduler;
    QTemporaryDir m_directory;
    std::unique_ptr<X11GlobalShortcuts> m_shortcuts = std::make_unique<X11GlobalShortcuts>(
        qtConnection(),
        std::make_unique<QSettings>(m_directory.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat));
    int m_presses = 0;
};

TEST_F(KeyboardGroups, SyntheticKeysAreTheActiveLayoutsKeys)
{
    switchLayout(1);
    TargetLineEdit target(QStringLiteral("draft"));
    ASSERT_TRUE(target.showFocused());
    XTestKeyboardEvents events(qtConnection(), m_scheduler);
    const QList<QPair<int, int>> rows = {{KeyboardEvents::copyKey, Qt::Key_C},
                                         {KeyboardEvents::pasteKey, Qt::Key_V},
                                         {KeyboardEvents::selectAllKey, Qt::Key_A}};
    for (const auto &[keyCode, expected] : rows) {
        target.presses.clear();
        ASSERT_TRUE(runTask(events.postKeystroke(keyCode, KeyboardEvents::commandMask)));
        ASSERT_TRUE(waitUntil([&] { return !target.presses.isEmpty(); }));
        pump(50);
        EXPECT_EQ(target.presses, (QList<TargetLineEdit::Press>{{expected, Qt::ControlModifier}}));
    }
}

TEST_F(KeyboardGroups, SyntheticKeysFollowALayoutSwitch)
{
    TargetLineEdit target(QStringLiteral("draft"));
    ASSERT_TRUE(target.showFocused());
    XTestKeyboardEvents events(qtConnection(), m_scheduler);
    for (const quint32 group : {0u, 1u, 0u}) {
        if (group != activeGroup()) {
            switchLayout(group);
        }
        target.presses.clear();
        ASSERT_TRUE(runTask(events.postKeystroke(KeyboardEvents::copyKey, KeyboardEvents::commandMask)));
        ASSERT_TRUE(waitUntil([&] { return !target.presses.isEmpty(); }));
        pump(50);
        EXPECT_EQ(target.presses, (QList<TargetLineEdit::Press>{{Qt::Key_C, Qt::ControlModifier}}))
            << "group " << group;
    }
}

TEST_F(KeyboardGroups, AShortcutIsGrabbedOnTheActiveLayoutsKey)
{
    switchLayout(1);
    ASSERT_TRUE(
        m_shortcuts->declare(QStringLiteral("improveText"), KeyCombination{34, 0x120000}, [&] { ++m_presses; }));

    pressKeyCodes({controlKey, shiftKey, keyOfUsI});
    EXPECT_EQ(m_presses, 0) << "Ctrl+Shift+C in the active layout";
    pressKeyCodes({controlKey, shiftKey, keyOfUsG});
    EXPECT_EQ(m_presses, 1);
}

TEST_F(KeyboardGroups, AShortcutFollowsALayoutSwitch)
{
    ASSERT_TRUE(
        m_shortcuts->declare(QStringLiteral("improveText"), KeyCombination{34, 0x120000}, [&] { ++m_presses; }));
    pressKeyCodes({controlKey, shiftKey, keyOfUsI});
    ASSERT_EQ(m_presses, 1);

    switchLayout(1);
    pressKeyCodes({controlKey, shiftKey, keyOfUsI});
    EXPECT_EQ(m_presses, 1) << "still grabbed on the first layout's key";
    pressKeyCodes({controlKey, shiftKey, keyOfUsG});
    EXPECT_EQ(m_presses, 2);

    switchLayout(0);
    pressKeyCodes({controlKey, shiftKey, keyOfUsI});
    EXPECT_EQ(m_presses, 3);
}

} // namespace

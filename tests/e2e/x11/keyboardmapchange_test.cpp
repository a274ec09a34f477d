// Synthetic keys after the keyboard map changed under a running program: xmodmap moving a letter to another key, and
// setxkbmap loading another layout. The keys posted are those of the map as it is now, not as it was when the
// program first read it.
#include "e2e/x11/x11testsupport.h"
#include "platform/linux/x11/xtestkeyboardevents.h"
#include "runtime/qtscheduler.h"
#include "support/runtask.h"

#include <gtest/gtest.h>

namespace {

struct MapChange
{
    const char *name;
    const char *program;
    QStringList arguments;
};

void PrintTo(const MapChange &change, std::ostream *out)
{
    *out << change.name;
}

class KeyboardMapChange : public ::testing::TestWithParam<MapChange>
{
protected:
    void SetUp() override
    {
        resetKeyboard();
        ASSERT_TRUE(m_target.showFocused());
    }

    void TearDown() override
    {
        // Loading a layout replaces the whole map, xmodmap's changes included.
        runProgram(QStringLiteral("setxkbmap"),
                   {QStringLiteral("-layout"), QStringLiteral("us"), QStringLiteral("-option")});
        pump(200);
        resetKeyboard();
    }

    // Posts Command+C and returns what the target received.
    QList<TargetLineEdit::Press> copyKeystroke()
    {
        m_target.presses.clear();
        if (!runTask(m_events.postKeystroke(KeyboardEvents::copyKey, KeyboardEvents::commandMask))) {
            ADD_FAILURE() << "not posted";
            return {};
        }
        waitUntil([&] { return !m_target.presses.isEmpty(); });
        pump(50);
        return m_target.presses;
    }

    QtScheduler m_scheduler;
    XTestKeyboardEvents m_events{qtConnection(), m_scheduler};
    TargetLineEdit m_target{QStringLiteral("draft")};
};

TEST_P(KeyboardMapChange, KeysComeFromTheMapAsItIsNow)
{
    const QList<TargetLineEdit::Press> controlC{{Qt::Key_C, Qt::ControlModifier}};
    ASSERT_EQ(copyKeystroke(), controlC) << "before the change";

    const MapChange &change = GetParam();
    ASSERT_TRUE(runProgram(QString::fromLatin1(change.program), change.arguments));
    // The map changed before the keystroke is asked for; no event loop turn is needed for it to be seen.
    EXPECT_EQ(copyKeystroke(), controlC) << "C moved to another key";
}

INSTANTIATE_TEST_SUITE_P(
    X11, KeyboardMapChange,
    ::testing::Values(
        // The evdev keys of C (54) and J (44) trade their symbols.
        MapChange{"XmodmapSwapsTwoLetters",
                  "xmodmap",
                  {QStringLiteral("-e"), QStringLiteral("keycode 54 = j J"), QStringLiteral("-e"),
                   QStringLiteral("keycode 44 = c C")}},
        // Dvorak puts C on the key of the US layout's I and J on the US layout's C.
        MapChange{"SetxkbmapLoadsDvorak", "setxkbmap", {QStringLiteral("-layout"), QStringLiteral("dvorak")}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// The program's windows as a screen reader (and every screen's end-to-end test) meets them: reached by the names of
// their controls over the accessibility bus, each interactive control named.
#include "accessibilitywalk.h"
#include "programsession.h"

#include <gtest/gtest.h>

namespace {

const QString programTitle = QStringLiteral("Lumora Prompt");
const QString settingsTitle = QStringLiteral("Lumora Prompt Settings");

// The unnamed interactive controls of `pid`'s windows, one per line; empty when all are named.
std::string unnamedControls(qint64 pid)
{
    return unnamedInteractiveControls(accessibleControls(pid)).join(u'\n').toStdString();
}

class ProgramWindows : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.startServer()); }

    // Opens the popover the way a second start of the program does when there is no status area.
    void openPopover()
    {
        ASSERT_TRUE(session.runProgramAgain({}));
        ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(programTitle).isEmpty(); }, 5000))
            << program->output().constData();
    }

    ProgramSession session;
    std::unique_ptr<Child> program;
};

TEST_F(ProgramWindows, SignedOutPopoverLeadsToTheSettingsWindowWhoseTabsAreNamed)
{
    program = session.startProgram();
    openPopover();
    // The popover is a popup window, which Qt leaves out of the tree unless told otherwise.
    ASSERT_TRUE(waitForAccessibleControl(QStringLiteral("Open Settings to Sign In"), 10000, program->pid()).has_value())
        << program->output().constData();
    EXPECT_EQ(unnamedControls(program->pid()), "");

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Open Settings to Sign In"), program->pid()));
    ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(settingsTitle).isEmpty(); }, 5000))
        << program->output().constData();
    for (const QString &tab : {QStringLiteral("Account"), QStringLiteral("Instructions"), QStringLiteral("Shortcuts"),
                               QStringLiteral("General")}) {
        SCOPED_TRACE(tab.toStdString());
        ASSERT_TRUE(pressAccessibleControl(tab, program->pid()));
        pump(300);
        EXPECT_EQ(unnamedControls(program->pid()), "");
    }
}

TEST_F(ProgramWindows, EveryControlOfTheSignedInPopoverIsNamed)
{
    ASSERT_TRUE(session.signIn());
    program = session.startProgram();
    openPopover();
    ASSERT_TRUE(waitForAccessibleControl(QStringLiteral("Credits: 100"), 10000, program->pid()).has_value())
        << program->output().constData();
    EXPECT_EQ(unnamedControls(program->pid()), "");
}

} // namespace

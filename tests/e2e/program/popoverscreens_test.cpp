// The popover's dashboard and skills tab driven as a user does, against the whole program and a private
// wordloom-server: a typed prompt improved by hand (a credit spent, the result shown and copied), and a custom skill
// created, used and deleted.
#include "accessibilitywalk.h"
#include "programsession.h"

#include <gtest/gtest.h>

namespace {

const QString programTitle = QStringLiteral("Lumora Prompt");

class PopoverScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.startServer());
        ASSERT_TRUE(session.signIn());
        program = session.startProgram();
        // Opened the way a second start of the program does when there is no status area.
        ASSERT_TRUE(session.runProgramAgain({}));
        ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(programTitle).isEmpty(); }, 5000))
            << program->output().constData();
        ASSERT_TRUE(appears(QStringLiteral("Credits: 100")));
    }

    bool appears(const QString &name, int milliseconds = 10000)
    {
        const bool found = waitForAccessibleControl(name, milliseconds, program->pid()).has_value();
        EXPECT_TRUE(found) << name.toStdString() << "\n" << program->output().constData();
        return found;
    }

    bool disappears(const QString &name)
    {
        return waitUntil([&] { return !waitForAccessibleControl(name, 0, program->pid()).has_value(); }, 10000);
    }

    bool press(const QString &name) { return pressAccessibleControl(name, program->pid()); }

    // Improves what the prompt field holds; the improved text once the balance has dropped to `creditsAfter`.
    QString improve(const QString &prompt, int creditsAfter)
    {
        EXPECT_TRUE(typeIntoAccessibleControl(QStringLiteral("Your prompt"), prompt, program->pid()));
        EXPECT_TRUE(press(QStringLiteral("Improve Prompt")));
        if (!appears(QStringLiteral("Credits: %1").arg(creditsAfter), 20000)) {
            return {};
        }
        const std::optional<AccessibleControl> result =
            waitForAccessibleControl(QStringLiteral("Improved prompt"), 5000, program->pid());
        EXPECT_TRUE(result.has_value());
        // The bus gives a text document's line breaks as paragraph separators.
        return result ? QString(result->text).replace(QChar(0x2029), u'\n') : QString();
    }

    static QString clipboardText()
    {
        QByteArray text;
        run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")},
            &text);
        return QString::fromUtf8(text);
    }

    ProgramSession session;
    std::unique_ptr<Child> program;
};

TEST_F(PopoverScreens, ATypedPromptIsImprovedForOneCreditShownAndCopied)
{
    const QString prompt = QStringLiteral("write a poem about the sea");
    const QString improved = improve(prompt, 99);
    EXPECT_FALSE(improved.isEmpty());
    EXPECT_NE(improved, prompt);

    ASSERT_TRUE(press(QStringLiteral("Copy")));
    EXPECT_TRUE(waitUntil([&] { return clipboardText() == improved; }, 5000))
        << "clipboard: " << clipboardText().toStdString() << "\nshown: " << improved.toStdString();
}

TEST_F(PopoverScreens, ACustomSkillIsCreatedUsedAndDeleted)
{
    ASSERT_TRUE(press(QStringLiteral("Skills")));
    ASSERT_TRUE(appears(QStringLiteral("New Skill")));

    // Escape closes the sheet, not the popover.
    ASSERT_TRUE(press(QStringLiteral("New Skill")));
    ASSERT_TRUE(appears(QStringLiteral("Create Skill")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
    EXPECT_TRUE(disappears(QStringLiteral("Create Skill")));
    EXPECT_FALSE(visibleWindowsNamed(programTitle).isEmpty());

    ASSERT_TRUE(press(QStringLiteral("New Skill")));
    ASSERT_TRUE(appears(QStringLiteral("Create Skill")));
    ASSERT_TRUE(
        typeIntoAccessibleControl(QStringLiteral("My Custom Skill"), QStringLiteral("Haiku Helper"), program->pid()));
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("What this skill does..."),
                                          QStringLiteral("Turns a prompt into a haiku request"), program->pid()));
    ASSERT_TRUE(press(QStringLiteral("Create Skill")));
    ASSERT_TRUE(appears(QStringLiteral("Edit skill Haiku Helper")));

    // The new skill is the dashboard's choice now, and improving with it works.
    ASSERT_TRUE(press(QStringLiteral("Dashboard")));
    EXPECT_FALSE(improve(QStringLiteral("a cat on a mat"), 99).isEmpty());

    ASSERT_TRUE(press(QStringLiteral("Skills")));
    ASSERT_TRUE(press(QStringLiteral("Delete skill Haiku Helper")));
    ASSERT_TRUE(press(QStringLiteral("Confirm delete Haiku Helper")));
    EXPECT_TRUE(disappears(QStringLiteral("Edit skill Haiku Helper")));
    EXPECT_FALSE(program->output().contains("Failed to")) << program->output().constData();
}

} // namespace

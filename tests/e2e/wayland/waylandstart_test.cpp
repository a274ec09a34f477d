// The Wayland session of the tests and the program's start in it: the test keyboard edits fields of both toolkits
// (GTK ignores shortcuts from a keyboard with a partial keymap), and the program, started in a sway session, picks
// the Wayland services from what sway offers.
#include "programsession.h"
#include "testdesktop.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase
{
    const char *name;
    TextField::Toolkit toolkit;
};

class TestKeyboardTest : public testing::TestWithParam<FieldCase>
{};

TEST_P(TestKeyboardTest, SelectsAllAndTypesOverIt)
{
    SessionKeyboard *keyboard = SessionKeyboard::instance();
    ASSERT_NE(keyboard, nullptr);
    TextField field(GetParam().toolkit, QStringLiteral("field-") + QString::fromLatin1(GetParam().name),
                    QStringLiteral("hello wayland world"), 6, 13);
    ASSERT_TRUE(field.readyAndFocused()) << "focused: " << focusedWindowTitle().value_or(QString()).toStdString();

    ASSERT_TRUE(keyboard->press(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(keyboard->type(QStringLiteral("Typed Over")));
    EXPECT_TRUE(field.waitForText(QStringLiteral("Typed Over"))) << field.reportedText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Toolkits, TestKeyboardTest,
                         testing::Values(FieldCase{"Gtk3", TextField::Toolkit::Gtk3},
                                         FieldCase{"Qt", TextField::Toolkit::Qt}),
                         [](const testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

TEST(ProgramStartTest, ChoosesTheWaylandServicesThatSwayOffers)
{
    ASSERT_NE(SessionKeyboard::instance(), nullptr);
    ProgramSession session;
    ASSERT_TRUE(session.startServer());
    const std::unique_ptr<Child> program = session.startProgram();
    EXPECT_TRUE(program->output().contains("[AppDelegate] Wayland session: the clipboard through data-control, keys "
                                           "through a virtual keyboard, the status panel on the layer shell"))
        << program->output().constData();
    pump(1000);
    EXPECT_FALSE(program->output().contains("running without the Wayland services")) << program->output().constData();
    EXPECT_TRUE(program->isRunning()) << program->output().constData();
}

} // namespace

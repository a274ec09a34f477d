// The improve action in a sway session, against wordloom-server: text selected in a GTK 3 field or a Qt field is
// replaced by the improved text, what was on the clipboard before comes back, and the status panel shows on screen
// while the keyboard focus stays in the field. The action comes from the command line (`lumora-prompt --improve`,
// what a compositor binding runs) or from a sway key binding.
#include "programsession.h"
#include "swaydesktop.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString draft = QStringLiteral("write me a poem about the sea");

enum class Trigger
{
    CommandLine,
    SwayBinding,
};

struct ImproveCase
{
    const char *name;
    TextField::Toolkit toolkit;
    Trigger trigger;
};

// Puts `bytes` of MIME type `type` on the clipboard through wl-copy, which serves it until another client takes the
// clipboard over.
bool copyToClipboard(const QByteArray &type, const QByteArray &bytes)
{
    QProcess copy;
    copy.start(QStringLiteral("wl-copy"), {QStringLiteral("--type"), QString::fromLatin1(type)});
    copy.write(bytes);
    copy.closeWriteChannel();
    return copy.waitForFinished(5000) && copy.exitCode() == 0;
}

std::optional<QByteArray> clipboardAs(const QByteArray &type)
{
    QByteArray bytes;
    if (!run(QStringLiteral("wl-paste"),
             {QStringLiteral("--no-newline"), QStringLiteral("--type"), QString::fromLatin1(type)}, &bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// The status panel's tint on the screen: blue while processing, green on success. Reads the middle of the left
// edge of the panel, 300 x 60, centred 20 below the top of the 1280 x 720 output.
bool panelIsTinted(const QTemporaryDir &pictures)
{
    const QString path = pictures.filePath(QStringLiteral("panel.png"));
    if (!run(QStringLiteral("grim"), {QStringLiteral("-g"), QStringLiteral("490,20 300x60"), path})) {
        return false;
    }
    const QColor colour = QImage(path).pixelColor(8, 30);
    const bool blue = colour.blue() > colour.red() + 60 && colour.blue() > colour.green();
    const bool green = colour.green() > colour.red() + 60 && colour.green() > colour.blue() + 60;
    return blue || green;
}

class SwayImproveTest : public testing::TestWithParam<ImproveCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(keyboard, nullptr);
        ASSERT_TRUE(session.startServer());
        ASSERT_TRUE(session.signIn());
        program = session.startProgram();
        ASSERT_TRUE(program->output().contains("Wayland session: the clipboard through data-control"))
            << program->output().constData();
    }

    // Runs the improve action as `trigger` while `field` has the focus.
    void improve(Trigger trigger)
    {
        if (trigger == Trigger::CommandLine) {
            ASSERT_TRUE(session.runProgramAgain({QStringLiteral("--improve")}));
            return;
        }
        // Sway runs here as another user, whose commands cannot reach this user's program: the binding announces
        // itself over sway's IPC and the test runs the command the binding would.
        ASSERT_TRUE(swaymsg({QStringLiteral("bindsym ctrl+shift+i nop lumora-improve")}));
        Child bindings(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("subscribe"),
                                                   QStringLiteral("-m"), QStringLiteral("[\"binding\"]")});
        pump(300);
        ASSERT_TRUE(keyboard->press(QStringLiteral("ctrl+shift+i")));
        ASSERT_TRUE(bindings.waitForOutput("nop lumora-improve")) << bindings.output().constData();
        ASSERT_TRUE(session.runProgramAgain({QStringLiteral("--improve")}));
    }

    SwayKeyboard *keyboard = SwayKeyboard::instance();
    ProgramSession session;
    std::unique_ptr<Child> program;
};

TEST_P(SwayImproveTest, ReplacesTheSelectionRestoresTheClipboardAndKeepsTheFocus)
{
    const ImproveCase &testCase = GetParam();
    ASSERT_TRUE(copyToClipboard("text/plain;charset=utf-8", "what I copied before"));
    TextField field(testCase.toolkit, QStringLiteral("improve-") + QString::fromLatin1(testCase.name), draft, 0,
                    static_cast<int>(draft.size()));
    ASSERT_TRUE(field.readyAndFocused()) << "focused: " << focusedWindowTitle().value_or(QString()).toStdString();

    improve(testCase.trigger);

    QTemporaryDir pictures;
    bool panelSeen = false;
    bool focusKept = true;
    const bool replaced = waitUntil(
        [&] {
            panelSeen = panelSeen || panelIsTinted(pictures);
            focusKept = focusKept && focusedWindowTitle() == field.title();
            const QString text = field.reportedText();
            return text != draft && !text.isEmpty();
        },
        20000);
    ASSERT_TRUE(replaced) << program->output().constData();
    EXPECT_TRUE(field.reportedText().contains(QStringLiteral("sea"), Qt::CaseInsensitive))
        << field.reportedText().toStdString();
    EXPECT_TRUE(waitUntil([&] { return panelSeen = panelSeen || panelIsTinted(pictures); }, 3000))
        << "the status panel did not show";
    EXPECT_TRUE(focusKept && focusedWindowTitle() == field.title()) << "the field lost the keyboard focus";
    EXPECT_TRUE(waitUntil([] { return clipboardAs("text/plain") == QByteArray("what I copied before"); }, 5000))
        << clipboardAs("text/plain").value_or("(nothing)").constData() << "\n"
        << program->output().constData();
    EXPECT_FALSE(program->output().contains("access_token")) << "tokens must never reach the log";
}

INSTANTIATE_TEST_SUITE_P(
    FieldsAndTriggers, SwayImproveTest,
    testing::Values(ImproveCase{"GtkFromTheCommandLine", TextField::Toolkit::Gtk3, Trigger::CommandLine},
                    ImproveCase{"QtFromTheCommandLine", TextField::Toolkit::Qt, Trigger::CommandLine},
                    ImproveCase{"GtkFromASwayBinding", TextField::Toolkit::Gtk3, Trigger::SwayBinding},
                    ImproveCase{"QtFromASwayBinding", TextField::Toolkit::Qt, Trigger::SwayBinding}),
    [](const testing::TestParamInfo<ImproveCase> &info) { return std::string(info.param.name); });

} // namespace

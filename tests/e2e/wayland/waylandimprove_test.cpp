// The improve action in a sway or KWin session, against wordloom-server: text selected in a GTK 3 field or a Qt
// field is replaced by the improved text, what was on the clipboard before comes back, and the status panel shows on
// screen while the keyboard focus stays in the field. The action comes from the command line (`lumora-prompt
// --improve`, what a compositor binding runs), from a sway key binding, or on KWin from the program's own shortcut,
// which KDE's shortcut service fires when the keys are pressed.
#include "programsession.h"
#include "swaydesktop.h"
#include "testdesktop.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>
#include <iostream>
#include <vector>

namespace {

const QString draft = QStringLiteral("write me a poem about the sea");

enum class Trigger
{
    CommandLine,
    SwayBinding,
    KdeShortcutService,
};

struct ImproveCase
{
    const char *name;
    TextField::Toolkit toolkit;
    Trigger trigger;
};

// The fields and triggers of the session's compositor.
std::vector<ImproveCase> casesOfThisSession()
{
    if (sessionCompositor() == Compositor::KWin) {
        return {{"GtkFromTheCommandLine", TextField::Toolkit::Gtk3, Trigger::CommandLine},
                {"QtFromTheCommandLine", TextField::Toolkit::Qt, Trigger::CommandLine},
                {"GtkFromTheKdeShortcut", TextField::Toolkit::Gtk3, Trigger::KdeShortcutService},
                {"QtFromTheKdeShortcut", TextField::Toolkit::Qt, Trigger::KdeShortcutService}};
    }
    return {{"GtkFromTheCommandLine", TextField::Toolkit::Gtk3, Trigger::CommandLine},
            {"QtFromTheCommandLine", TextField::Toolkit::Qt, Trigger::CommandLine},
            {"GtkFromASwayBinding", TextField::Toolkit::Gtk3, Trigger::SwayBinding},
            {"QtFromASwayBinding", TextField::Toolkit::Qt, Trigger::SwayBinding}};
}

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
// edge of the panel, 300 x 60, centred 20 below the top of the 1280 x 720 output. Without a picture, false with the
// compositor's reason in `why`.
bool panelIsTinted(QString *why)
{
    const std::optional<QImage> picture = screenPicture(QRect(490, 20, 16, 60), why);
    if (!picture) {
        return false;
    }
    const QColor colour = picture->pixelColor(8, 30);
    const bool blue = colour.blue() > colour.red() + 60 && colour.blue() > colour.green();
    const bool green = colour.green() > colour.red() + 60 && colour.green() > colour.blue() + 60;
    return blue || green;
}

class WaylandImproveTest : public testing::TestWithParam<ImproveCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(keyboard, nullptr);
        // KWin offers the program fake-input, its way to type the copy and paste keys, by its desktop entry.
        if (sessionCompositor() == Compositor::KWin) {
            ASSERT_EQ(QProcess::execute(QStringLiteral(INSTALL_DESKTOP_ENTRY), {QStringLiteral(LUMORA_PROMPT_PATH)}),
                      0);
        }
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
        if (trigger == Trigger::KdeShortcutService) {
            // The program registered its default shortcut with KWin's shortcut service at its start; KWin takes the
            // keys from the keyboard before any window sees them.
            ASSERT_TRUE(program->output().contains("Registering the shortcuts with KDE's shortcut service"))
                << program->output().constData();
            ASSERT_TRUE(keyboard->press(QStringLiteral("ctrl+shift+i")));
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

    SessionKeyboard *keyboard = SessionKeyboard::instance();
    ProgramSession session;
    std::unique_ptr<Child> program;
};

TEST_P(WaylandImproveTest, ReplacesTheSelectionRestoresTheClipboardAndKeepsTheFocus)
{
    const ImproveCase &testCase = GetParam();
    ASSERT_TRUE(copyToClipboard("text/plain;charset=utf-8", "what I copied before"));
    TextField field(testCase.toolkit, QStringLiteral("improve-") + QString::fromLatin1(testCase.name), draft, 0,
                    static_cast<int>(draft.size()));
    ASSERT_TRUE(field.readyAndFocused()) << "focused: " << focusedWindowTitle().value_or(QString()).toStdString();

    improve(testCase.trigger);

    QString noPicture;
    bool panelSeen = false;
    bool focusKept = true;
    const bool replaced = waitUntil(
        [&] {
            panelSeen = panelSeen || panelIsTinted(&noPicture);
            focusKept = focusKept && focusedWindowTitle() == field.title();
            const QString text = field.reportedText();
            return text != draft && !text.isEmpty();
        },
        20000);
    ASSERT_TRUE(replaced) << program->output().constData();
    EXPECT_TRUE(field.reportedText().contains(QStringLiteral("sea"), Qt::CaseInsensitive))
        << field.reportedText().toStdString();
    if (noPicture.isEmpty()) {
        EXPECT_TRUE(waitUntil([&] { return panelSeen = panelSeen || panelIsTinted(&noPicture); }, 3000))
            << "the status panel did not show";
    } else {
        std::cout << "The status panel is not checked: " << noPicture.toStdString() << "\n";
    }
    EXPECT_TRUE(focusKept && focusedWindowTitle() == field.title()) << "the field lost the keyboard focus";
    EXPECT_TRUE(waitUntil([] { return clipboardAs("text/plain") == QByteArray("what I copied before"); }, 5000))
        << clipboardAs("text/plain").value_or("(nothing)").constData() << "\n"
        << program->output().constData();
    EXPECT_FALSE(program->output().contains("access_token")) << "tokens must never reach the log";
}

INSTANTIATE_TEST_SUITE_P(FieldsAndTriggers, WaylandImproveTest, testing::ValuesIn(casesOfThisSession()),
                         [](const testing::TestParamInfo<ImproveCase> &info) { return std::string(info.param.name); });

} // namespace

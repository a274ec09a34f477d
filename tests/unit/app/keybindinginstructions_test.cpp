/*
 * Tests the helpers that tell the user how to bind the two actions when the desktop does not let
 * programs register shortcuts. detect picks a desktop kind from environment variables, and
 * configurationLine writes one binding in that desktop's configuration syntax, or an empty line
 * where there is none. gnomeAccelerator writes GNOME's accelerator form, keyNameOf takes the key
 * name from displayed combination text, and programCommand chooses the command a binding should
 * run.
 */
#include "app/keybindinginstructions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using KeyBindingInstructions::Desktop;

// Builds an environment holding only the listed variables, with names and values read as Latin-1;
// an empty list gives an empty environment.
QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    QProcessEnvironment result;
    for (const auto &[name, value] : variables) {
        result.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    return result;
}

TEST(KeyBindingInstructionsTest, DesktopComesFromTheCompositorsVariablesThenTheDesktopList)
{
    struct Row
    {
        const char *name;
        QProcessEnvironment environment;
        Desktop desktop;
    };
    // An X11 session counts as one where programs register, whatever the desktop list says. The
    // list is colon-separated, so "ubuntu:GNOME" is GNOME, and a Plasma list wins over an
    // inherited sway socket. A list naming no known desktop, such as "labwc:wlroots", gives
    // OtherWayland, and an empty environment gives Registers.
    const Row rows[] = {
        {"X11 session", environment({{"XDG_SESSION_TYPE", "x11"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}),
         Desktop::Registers},
        // sway started from a display manager of another desktop, or with a desktop list naming something else.
        {"sway socket", environment({{"WAYLAND_DISPLAY", "wayland-1"}, {"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}}),
         Desktop::Sway},
        {"sway by name", environment({{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "sway"}}),
         Desktop::Sway},
        {"Hyprland", environment({{"XDG_SESSION_TYPE", "wayland"}, {"HYPRLAND_INSTANCE_SIGNATURE", "abc_1_2"}}),
         Desktop::Hyprland},
        {"river", environment({{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "river"}}), Desktop::River},
        {"Ubuntu's GNOME", environment({{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}),
         Desktop::Gnome},
        // Plasma registers through kglobalaccel, also when a sway socket is inherited from elsewhere.
        {"Plasma", environment({{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "KDE"}, {"SWAYSOCK", "/x"}}),
         Desktop::Registers},
        {"other compositor", environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "labwc:wlroots"}}),
         Desktop::OtherWayland},
        {"nothing known", environment({}), Desktop::Registers},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KeyBindingInstructions::detect(row.environment), row.desktop);
    }
}

TEST(KeyBindingInstructionsTest, EachDesktopGetsTheBindingInItsOwnSyntax)
{
    const KeyCombination ctrlShiftI{34, 0x120000};
    const KeyCombination altF5{96, 0x80000};
    // A binding carries its combination, the key name written into configuration lines, and the
    // command to run; the voice command is a quoted path containing a space.
    const KeyBindingInstructions::Binding improve{ctrlShiftI, QStringLiteral("i"),
                                                  QStringLiteral("lumora-prompt --improve")};
    const KeyBindingInstructions::Binding voice{altF5, QStringLiteral("F5"),
                                                QStringLiteral("'/opt/My Tools/lumora-prompt' --voice")};
    struct Row
    {
        Desktop desktop;
        const KeyBindingInstructions::Binding &binding;
        const char *line;
    };
    // sway and Hyprland take the command as it is, quotes and all. river wraps the whole command
    // in single quotes, writing each quote inside it as '\''. GNOME and the desktops that register
    // get an empty line; GNOME uses gnomeAccelerator's form instead.
    const Row rows[] = {
        {Desktop::Sway, improve, "bindsym ctrl+shift+i exec lumora-prompt --improve"},
        {Desktop::Sway, voice, "bindsym alt+F5 exec '/opt/My Tools/lumora-prompt' --voice"},
        {Desktop::Hyprland, improve, "bind = CTRL SHIFT, i, exec, lumora-prompt --improve"},
        {Desktop::River, improve, "riverctl map normal Control+Shift i spawn 'lumora-prompt --improve'"},
        // river's spawn takes the whole command as one word: the quotes inside survive.
        {Desktop::River, voice, "riverctl map normal Alt F5 spawn ''\\''/opt/My Tools/lumora-prompt'\\'' --voice'"},
        {Desktop::Gnome, improve, ""},
        {Desktop::Registers, improve, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(KeyBindingInstructions::configurationLine(row.desktop, row.binding), QString::fromUtf8(row.line));
    }
    EXPECT_EQ(KeyBindingInstructions::gnomeAccelerator(improve), QStringLiteral("<Control><Shift>i"));
    EXPECT_EQ(KeyBindingInstructions::gnomeAccelerator(voice), QStringLiteral("<Alt>F5"));
}

TEST(KeyBindingInstructionsTest, KeyNameIsReadFromTheDisplayedCombination)
{
    // The text after the last "+" becomes the key name. A lone letter is lowered ("I" gives "i"),
    // while longer names such as "comma", "F12" or "KP_Add" keep their case. A raw "key 99", an
    // empty text or a trailing "+" give an empty name.
    const std::pair<const char *, const char *> rows[] = {
        {"Ctrl+Shift+I", "i"}, {"Ctrl+Alt+comma", "comma"}, {"Alt+F12", "F12"},
        {"Ctrl+7", "7"},       {"Ctrl+key 99", ""},         {"", ""},
        {"Ctrl+", ""},         {"Ctrl+KP_Add", "KP_Add"},
    };
    for (const auto &[text, key] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(KeyBindingInstructions::keyNameOf(QString::fromUtf8(text)), QString::fromUtf8(key));
    }
}

// The command name alone only when PATH finds this very program under it; otherwise the absolute path, so the
// binding never starts another program of the same name.
TEST(KeyBindingInstructionsTest, ProgramCommandIsTheNameOnlyWhenPathFindsThisProgram)
{
    QTemporaryDir root;
    const QString installed = root.filePath(QStringLiteral("bin"));
    const QString other = root.filePath(QStringLiteral("other"));
    const QString spaced = root.filePath(QStringLiteral("my tools"));
    // Three directories each get an owner-executable file of the same name, so a PATH search can
    // find the program in any of them.
    for (const QString &directory : {installed, other, spaced}) {
        ASSERT_TRUE(QDir().mkpath(directory));
        QFile program(directory + QStringLiteral("/lumora-prompt"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString program = installed + QStringLiteral("/lumora-prompt");
    struct Row
    {
        const char *name;
        QString programPath;
        QString searchPath;
        QString command;
    };
    // "installed" passes over a missing PATH entry before finding this program. "another one
    // first" meets a different file of the same name earlier, so only the absolute path is safe to
    // bind. A relative entry is not accepted as a match, and a path containing a space comes back
    // single-quoted.
    const Row rows[] = {
        {"installed", program, QStringLiteral("/nonexistent:") + installed, QStringLiteral("lumora-prompt")},
        {"not in PATH", program, root.filePath(QStringLiteral("empty")), program},
        {"another one first", program, other + u':' + installed, program},
        {"relative PATH entry", program, QStringLiteral("bin"), program},
        {"path with a space", spaced + QStringLiteral("/lumora-prompt"), installed,
         u'\'' + spaced + QStringLiteral("/lumora-prompt'")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KeyBindingInstructions::programCommand(row.programPath, row.searchPath), row.command);
    }
}

} // namespace

// The settings window of the running program, signed in against its private server and driven over the
// accessibility bus and with real keys: the account tab's balance and name, a password change and the sign-in
// with it, sign-out, start at login as an autostart entry, and a shortcut recorded in the window that the desktop
// then delivers.
#include "accessibilitywalk.h"
#include "programsession.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString settingsTitle = QStringLiteral("Lumora Prompt Settings");

class SettingsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.startServer());
        // A status-notifier host, whose menu opens the settings window as the panel's menu does.
        host = std::make_unique<Child>(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(HOST_SCRIPT)});
        ASSERT_TRUE(host->waitForOutput("watching")) << host->output().constData();
        ASSERT_TRUE(session.signIn());
        program = session.startProgram();
        ASSERT_TRUE(host->waitForOutput("registered")) << host->output().constData();
        pump(1000);
        host->writeLine("click Settings...");
        ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(settingsTitle).isEmpty(); }, 10000))
            << program->output().constData();
        run(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), visibleWindowsNamed(settingsTitle).first()});
    }

    bool waitFor(const QString &name) { return waitForAccessibleControl(name, 10000, program->pid()).has_value(); }

    // The profile, not the password form, whose title has the same name.
    bool profileShown() const
    {
        const QList<AccessibleControl> controls = accessibleControls(program->pid());
        return std::any_of(controls.cbegin(), controls.cend(), [](const AccessibleControl &control) {
            return control.role == QStringLiteral("push button") && control.name == QStringLiteral("Change Password");
        });
    }

    // The program's controls as "role:name=text", for a failure's message (the walk never gives a password field's
    // text).
    std::string controlNames() const
    {
        QStringList names;
        for (const AccessibleControl &control : accessibleControls(program->pid())) {
            names << control.role + QLatin1Char(':') + control.name + QLatin1Char('=') + control.text;
        }
        return names.join(u'|').toStdString();
    }

    ProgramSession session;
    std::unique_ptr<Child> host;
    std::unique_ptr<Child> program;
};

TEST_F(SettingsWindow, AccountTabShowsTheBalanceRenamesAndSignsOut)
{
    ASSERT_TRUE(waitFor(QStringLiteral("Credits: 100 remaining"))) << program->output().constData();

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Edit name"), program->pid()));
    ASSERT_TRUE(waitFor(QStringLiteral("Your name")));
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Your name"), QStringLiteral("Grace Hopper"), program->pid()));
    pump(300);
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Save name"), program->pid()));
    // The profile shows the name the server answered with once the field has closed ("Profile updated" is on
    // screen for only two seconds, too short to wait for on a busy machine).
    EXPECT_TRUE(waitFor(QStringLiteral("Grace Hopper"))) << controlNames() << session.server().output().constData();

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Sign Out"), program->pid()));
    EXPECT_TRUE(waitFor(QStringLiteral("Welcome Back"))) << program->output().constData();
}

TEST_F(SettingsWindow, AChangedPasswordSignsInAndTheOldOneNoLonger)
{
    const QString newPassword = QStringLiteral("changed-password-7");
    ASSERT_TRUE(waitFor(QStringLiteral("Credits: 100 remaining"))) << program->output().constData();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Change Password"), program->pid()));
    ASSERT_TRUE(waitFor(QStringLiteral("Enter a new password for your account"))) << controlNames();

    // The two password fields have no name on the bus: they are the two fields before "Cancel" in the Tab order.
    ASSERT_TRUE(focusAccessibleControl(QStringLiteral("Cancel"), program->pid()));
    ASSERT_TRUE(pressKeys(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(pressKeys(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(typeOnKeyboard(newPassword + QLatin1Char('\t') + newPassword));
    ASSERT_TRUE(waitFor(QStringLiteral("At least 6 characters: met"))) << controlNames();
    ASSERT_TRUE(waitFor(QStringLiteral("Passwords match: met"))) << controlNames();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Update"), program->pid()));
    // The success shows for a moment, then the profile is back.
    EXPECT_TRUE(program->waitForOutput("Auth event: userUpdated")) << program->output().constData();
    ASSERT_TRUE(waitUntil([&] { return profileShown(); }, 10000)) << controlNames();

    // Signed out, the old password is refused. The form is taller than the window: Return in the password field
    // signs in, and Tab past "Forgot Password?" to "Sign In" brings the message above it into view.
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Sign Out"), program->pid()));
    ASSERT_TRUE(waitFor(QStringLiteral("Welcome Back"))) << controlNames();
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Email"), session.account().email, program->pid()));
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    ASSERT_TRUE(typeOnKeyboard(session.account().password));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    // "Sign In" is disabled, so out of the Tab order, until the answer has come.
    pump(1000);
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    EXPECT_TRUE(waitFor(QStringLiteral("Invalid login credentials")))
        << controlNames() << session.server().output().constData();

    // Back in the password field, the new password signs in.
    ASSERT_TRUE(pressKeys(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(pressKeys(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(typeOnKeyboard(newPassword));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(waitFor(QStringLiteral("Credits: 100 remaining"))) << controlNames() << program->output().constData();
}

TEST_F(SettingsWindow, LaunchAtLoginAddsAndRemovesTheAutostartEntry)
{
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/autostart/lumora-prompt.desktop");
    QFile::remove(entry);
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("General"), program->pid()));
    ASSERT_TRUE(waitFor(QStringLiteral("Launch at Login")));

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Launch at Login"), program->pid()));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(entry); }, 5000)) << program->output().constData();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Launch at Login"), program->pid()));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(entry); }, 5000)) << program->output().constData();
}

TEST_F(SettingsWindow, ARecordedShortcutIsRegisteredAtOnce)
{
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Shortcuts"), program->pid()));
    const QString recorder = QStringLiteral("Improve Selected Text shortcut: Ctrl+Shift+I");
    ASSERT_TRUE(waitFor(recorder)) << program->output().constData();
    ASSERT_TRUE(pressAccessibleControl(recorder, program->pid()));
    ASSERT_TRUE(waitFor(QStringLiteral("Improve Selected Text shortcut: Type shortcut…")));

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+alt+k")));
    ASSERT_TRUE(waitFor(QStringLiteral("Improve Selected Text shortcut: Ctrl+Alt+K"))) << program->output().constData();
    EXPECT_TRUE(program->waitForOutput("Improve Selected Text is now Ctrl+Alt+K"));

    // The desktop delivers the new combination to the program, and no longer the old one.
    const qsizetype before = program->output().count("Improve text hotkey triggered!");
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+shift+i")));
    pump(500);
    EXPECT_EQ(program->output().count("Improve text hotkey triggered!"), before);
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+alt+k")));
    EXPECT_TRUE(waitUntil([&] { return program->output().count("Improve text hotkey triggered!") > before; }, 5000))
        << program->output().constData();
}

} // namespace

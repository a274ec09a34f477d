// The settings window of the running program, signed in against its private server and driven over the
// accessibility bus and with real keys: the account tab's balance and name, sign-out, start at login as an
// autostart entry, and a shortcut recorded in the window that the desktop then delivers.
#include "accessibilitywalk.h"
#include "programsession.h"

#include <QFile>
#include <QStandardPaths>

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
    EXPECT_TRUE(waitFor(QStringLiteral("Profile updated"))) << [&] {
        QStringList names;
        for (const AccessibleControl &control : accessibleControls(program->pid())) {
            names << control.role + QLatin1Char(':') + control.name;
        }
        return names.join(u'|').toStdString();
    }() << session.server().output().constData();
    EXPECT_TRUE(waitFor(QStringLiteral("Grace Hopper")));

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Sign Out"), program->pid()));
    EXPECT_TRUE(waitFor(QStringLiteral("Welcome Back"))) << program->output().constData();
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

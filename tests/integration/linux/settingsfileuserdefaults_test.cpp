#include "platform/linux/settingsfileuserdefaults.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The user's configuration directory of this test process, set before anything reads it.
const QTemporaryDir &configHome()
{
    static const QTemporaryDir directory;
    return directory;
}
const bool configHomeSet = [] { return qputenv("XDG_CONFIG_HOME", configHome().path().toUtf8()); }();

TEST(SettingsFileUserDefaultsTest, ValuesReachTheFileAtOnceAndReadBackInTheNextRun)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("defaults.conf"));
    {
        SettingsFileUserDefaults defaults(path);
        EXPECT_FALSE(defaults.value(QStringLiteral("hasCompletedOnboarding")).isValid());
        EXPECT_FALSE(defaults.boolValue(QStringLiteral("hasCompletedOnboarding")));
        defaults.setValue(QStringLiteral("hasCompletedOnboarding"), true);
        defaults.setValue(QStringLiteral("defaultSkill"), QStringLiteral("Code"));

        // On disk before this object goes away: a crash right after the change keeps it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("hasCompletedOnboarding=true"));
    }
    const SettingsFileUserDefaults nextRun(path);
    EXPECT_TRUE(nextRun.boolValue(QStringLiteral("hasCompletedOnboarding")));
    EXPECT_EQ(nextRun.value(QStringLiteral("defaultSkill")).toString(), QStringLiteral("Code"));
}

TEST(SettingsFileUserDefaultsTest, TheProgramsFileLivesInTheUsersConfigDirectoryBesideTheShortcuts)
{
    ASSERT_TRUE(configHomeSet);
    SettingsFileUserDefaults defaults;
    defaults.setValue(QStringLiteral("showNotifications"), false);

    EXPECT_TRUE(QFile::exists(QDir(configHome().path()).filePath(QStringLiteral("Wordloom/Lumora Prompt.conf"))));
    // The recorded shortcuts are kept through a QSettings of the same organisation and application.
    const QSettings shortcutsFile(QStringLiteral("Wordloom"), QStringLiteral("Lumora Prompt"));
    EXPECT_EQ(shortcutsFile.value(QStringLiteral("showNotifications")).toString(), QStringLiteral("false"));
}

} // namespace

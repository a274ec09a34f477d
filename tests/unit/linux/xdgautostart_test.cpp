// Start at login as the desktop's autostart entry: switching it on writes an entry that starts this executable
// (quoted as desktop entries require), switching it off removes it, and the state is whether the entry exists.
#include "platform/linux/xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads a whole file as UTF-8. A file that cannot be opened reads as an empty string, so a missing
// entry never matches the checks below.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(XdgAutostartTest, OnWritesTheEntryAndOffRemovesIt)
{
    QTemporaryDir home;
    XdgAutostart autostart(home.path(), QStringLiteral("/opt/lumora/bin/lumora-prompt"));
    EXPECT_FALSE(autostart.isEnabled());
    // The entry sits in the autostart folder under the given base and is named after the
    // executable's file name: lumora-prompt gives lumora-prompt.desktop.
    EXPECT_EQ(autostart.entryPath(), home.path() + QStringLiteral("/autostart/lumora-prompt.desktop"));

    ASSERT_TRUE(autostart.setEnabled(true)) << "the autostart folder is made when missing";
    EXPECT_TRUE(autostart.isEnabled());
    const QString entry = readAll(autostart.entryPath());
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/lumora/bin/lumora-prompt\"\n")));

    ASSERT_TRUE(autostart.setEnabled(false));
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_FALSE(QFile::exists(autostart.entryPath()));
    // Turning off when no entry exists still reports success.
    EXPECT_TRUE(autostart.setEnabled(false)) << "removing what is not there is done";
}

TEST(XdgAutostartTest, AnEntryMadeOutsideCountsAndAnUnwritableFolderFails)
{
    QTemporaryDir home;
    XdgAutostart autostart(home.path(), QStringLiteral("/usr/bin/lumora-prompt"));
    // isEnabled checks only that the file exists. An empty file made here by hand counts as
    // enabled.
    QDir().mkpath(home.path() + QStringLiteral("/autostart"));
    QFile outside(autostart.entryPath());
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    EXPECT_TRUE(autostart.isEnabled());

    // A file where the folder should be: nothing can be written there.
    QTemporaryDir blocked;
    // A plain file named autostart stops the folder from being made. setEnabled(true) must then
    // fail and leave the state off.
    QFile blocker(blocked.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostart failing(blocked.path(), QStringLiteral("/usr/bin/lumora-prompt"));
    EXPECT_FALSE(failing.setEnabled(true));
    EXPECT_FALSE(failing.isEnabled());
}

TEST(XdgAutostartTest, ExecQuotesWhatTheKeyReserves)
{
    struct Row
    {
        const char *executable;
        const char *exec;
    };
    const QList<Row> rows = {
        {"/home/ada/My Apps/lumora-prompt", R"(Exec="/home/ada/My Apps/lumora-prompt")"},
        {"/home/ada/$HOME/x", R"(Exec="/home/ada/\\$HOME/x")"},
        {"/opt/\"q\"/x", R"(Exec="/opt/\\"q\\"/x")"},
        {"/opt/back\\slash", R"(Exec="/opt/back\\\\slash")"},
        {"/opt/100%/x", R"(Exec="/opt/100%%/x")"},
    };
    for (const Row &row : rows) {
        // entryText is static, so the quoting is checked without writing a file. Each expected
        // Exec line must stand whole between newlines.
        const QString entry = QString::fromUtf8(XdgAutostart::entryText(QString::fromUtf8(row.executable)));
        EXPECT_TRUE(entry.contains(QLatin1Char('\n') + QString::fromUtf8(row.exec) + QLatin1Char('\n')))
            << row.executable << "\n"
            << entry.toStdString();
    }
}

} // namespace

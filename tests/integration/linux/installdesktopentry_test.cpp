/*
 * Runs the install-desktop-entry script as a child process, with XDG data and config homes
 * redirected into a temporary directory that is also its working directory. The tests check the
 * written entry's Exec, Name, MimeType and KWin interface lines, that a second run leaves the file
 * and its timestamp untouched, that a missing program is refused, and that xdg-mime then reports
 * the entry as the wordloom scheme's default handler.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs tools/install-desktop-entry with a data directory of the test's own.
class InstallDesktopEntryTest : public ::testing::Test
{
protected:
    QTemporaryDir directory;
    const QString dataHome = directory.filePath(QStringLiteral("data"));
    const QString entry = dataHome + QStringLiteral("/applications/lumora-prompt.desktop");

    struct Run
    {
        int exitCode = -1;
        QByteArray output;
    };

    // Standard output and error are joined, so a test can demand that a successful run prints
    // nothing at all.
    Run install(const QString &program)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), directory.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(directory.path());
        process.start(QStringLiteral(INSTALL_DESKTOP_ENTRY), {program});
        // EXPECT rather than ASSERT because the helper returns a value; on a timeout the exit code
        // and output read so far are still returned.
        EXPECT_TRUE(process.waitForFinished(30'000));
        return {process.exitCode(), process.readAllStandardOutput() + process.readAllStandardError()};
    }

    // An executable standing in for the program, in a folder whose name needs quoting.
    QString fakeProgram()
    {
        // The space and the dollar sign make the path need quoting and escaping in the entry's
        // Exec line.
        const QString folder = directory.filePath(QStringLiteral("my $build"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/lumora-prompt");
        EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/true"), program));
        return program;
    }

    QByteArray entryText()
    {
        QFile file(entry);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(InstallDesktopEntryTest, InstallsTheEntryWithTheProgramsAbsolutePath)
{
    fakeProgram();
    // A path relative to the working directory; the entry must hold it made absolute.
    const Run run = install(QStringLiteral("my $build/lumora-prompt"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();

    const QByteArray text = entryText();
    // Inside the double quotes the dollar sign is written as two backslashes and a dollar in the
    // file, the desktop entry escape for a literal dollar, and %u passes the opened link.
    const QByteArray exec = "Exec=\"" + QFile::encodeName(directory.path()) + "/my \\\\$build/lumora-prompt\" %u\n";
    EXPECT_TRUE(text.contains(exec)) << text.toStdString();
    EXPECT_TRUE(text.contains("\nName=Lumora Prompt\n"));
    EXPECT_TRUE(text.contains("\nMimeType=x-scheme-handler/wordloom;\n"));
    EXPECT_TRUE(text.contains("\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_plasma_window_management\n"))
        << "KWin's grants: keystrokes and the window list";
    // Exactly one Exec line, so no other entry section adds a second command.
    EXPECT_EQ(text.count("Exec="), 1);
}

TEST_F(InstallDesktopEntryTest, RunningAgainChangesNothing)
{
    const QString program = fakeProgram();
    ASSERT_EQ(install(program).exitCode, 0);
    const QByteArray first = entryText();
    // Kept to prove the second run did not rewrite the file, even with identical content.
    const QDateTime written = QFileInfo(entry).lastModified();

    const Run again = install(program);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.output.isEmpty()) << again.output.toStdString();
    EXPECT_EQ(entryText(), first);
    EXPECT_EQ(QFileInfo(entry).lastModified(), written);
    // No temporary file is left beside the entry.
    EXPECT_TRUE(QDir(dataHome + QStringLiteral("/applications"))
                    .entryList({QStringLiteral(".lumora-prompt*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

TEST_F(InstallDesktopEntryTest, MissingProgramIsRefused)
{
    // A program that does not exist must fail the run before any entry is written.
    const Run run = install(directory.filePath(QStringLiteral("nothing-here")));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(InstallDesktopEntryTest, BecomesTheDefaultHandlerOfTheScheme)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) {
        GTEST_SKIP() << "xdg-mime is not installed";
    }
    ASSERT_EQ(install(fakeProgram()).exitCode, 0);
    QProcess query;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The same redirected homes, so xdg-mime reads the associations the install just wrote.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), directory.filePath(QStringLiteral("config")));
    query.setProcessEnvironment(environment);
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/wordloom")});
    ASSERT_TRUE(query.waitForFinished(30'000));
    EXPECT_EQ(query.readAllStandardOutput().trimmed(), QByteArray("lumora-prompt.desktop"));
}

} // namespace

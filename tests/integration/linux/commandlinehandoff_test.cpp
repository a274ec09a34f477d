// `lumora-prompt --improve`, `--voice` and links, started while an instance runs, hand over to it before the program
// makes anything of the toolkit: they run here in an environment with no display and no session bus, where a
// toolkit start would fail.
#include "platform/linux/singleinstancechannel.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class CommandLineHandOffTest : public ::testing::Test
{
protected:
    // The runtime directory the program finds the instance's socket in.
    QTemporaryDir runtimeDirectory;
    const QString socketPath = runtimeDirectory.filePath(QStringLiteral("lumora-prompt.socket"));

    QProcess program;

    void start(const QStringList &arguments)
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("HOME"), runtimeDirectory.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory.path());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(LUMORA_PROGRAM), arguments);
    }

    // The program's exit code once it ended; -1 when it did not end within the time a hand-off may take.
    int exitCode()
    {
        if (!program.waitForFinished(10000) || program.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "the program did not end by itself: " << program.readAll().toStdString();
            program.kill();
            program.waitForFinished();
            return -1;
        }
        return program.exitCode();
    }
};

TEST_F(CommandLineHandOffTest, LaterStartHandsOverWithoutTheToolkit)
{
    SingleInstanceChannel running(socketPath);
    ASSERT_TRUE(running.listen());
    struct Row
    {
        QStringList arguments;
        QString action;
        QStringList urls;
    };
    const Row rows[] = {
        {{QStringLiteral("--improve")}, QStringLiteral("improveText"), {}},
        {{QStringLiteral("--voice")}, QStringLiteral("voiceInput"), {}},
        {{QStringLiteral("WordLoom://auth/confirm?x=1"), QStringLiteral("--improve")},
         QStringLiteral("improveText"),
         {QStringLiteral("WordLoom://auth/confirm?x=1")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        QSignalSpy actions(&running, &SingleInstanceChannel::actionReceived);
        QSignalSpy urls(&running, &SingleInstanceChannel::urlsReceived);
        start(row.arguments);
        ASSERT_TRUE(actions.wait(10000)) << program.readAll().toStdString();
        EXPECT_EQ(actions.takeFirst().at(0).toString(), row.action);
        if (!row.urls.isEmpty()) {
            ASSERT_TRUE(!urls.isEmpty() || urls.wait(5000));
            EXPECT_EQ(urls.takeFirst().at(0).toStringList(), row.urls);
        }
        EXPECT_EQ(exitCode(), 0);
    }

    // Started again without an action, it asks the running instance to show itself.
    QSignalSpy urls(&running, &SingleInstanceChannel::urlsReceived);
    start({});
    ASSERT_TRUE(urls.wait(10000)) << program.readAll().toStdString();
    EXPECT_EQ(urls.takeFirst().at(0).toStringList(), QStringList{});
    EXPECT_EQ(exitCode(), 0);
}

// An instance that holds the socket but never takes a message: the later start gives up after a bounded wait, says
// so, and does not go on to start a second instance.
TEST_F(CommandLineHandOffTest, StuckInstanceEndsTheLaterStartWithAnError)
{
    const int stuck = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.toStdString().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(stuck, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(stuck, 4), 0);

    start({QStringLiteral("--improve")});
    EXPECT_EQ(exitCode(), 1);
    EXPECT_TRUE(program.readAll().contains("[SingleInstanceChannel] The running instance did not take the message"));
    ::close(stuck);
}

} // namespace

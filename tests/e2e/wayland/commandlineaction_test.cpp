// A key binding of the compositor runs the program's command-line action, and the running instance receives it.
// Headless sway runs as an unprivileged user, and so does what its bindings execute; the instance's socket is in the
// test user's private runtime directory, which that user must not reach. The binding therefore writes the action
// into a relay pipe, and the test, as the user the program belongs to, runs `lumora-prompt <action>` for each line:
// the command a user's binding runs, started the way the compositor starts it.
#include "bindingkeyboard.h"
#include "platform/linux/singleinstancechannel.h"
#include "platform/linux/wayland/waylandconnection.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the lines the compositor's bindings write into a pipe that its user may write, and runs the program with
// each line as its argument.
class BindingRelay
{
public:
    BindingRelay()
    {
        // Traversable and the pipe writable for the compositor's user; nothing else in the directory is.
        ::chmod(QFile::encodeName(m_directory.path()).constData(), 0711);
        const QByteArray pipe = QFile::encodeName(path());
        if (::mkfifo(pipe.constData(), 0600) != 0 || ::chmod(pipe.constData(), 0622) != 0) {
            return;
        }
        m_reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // A writer of our own keeps the pipe open between the bindings' writes.
        m_keeper = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
        m_notifier = std::make_unique<QSocketNotifier>(m_reader, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readLines(); });
    }
    ~BindingRelay()
    {
        m_notifier.reset();
        for (int fd : {m_reader, m_keeper}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        for (QProcess *process : m_started) {
            process->waitForFinished(5000);
            delete process;
        }
    }

    bool isOpen() const { return m_reader >= 0 && m_keeper >= 0; }
    QString path() const { return m_directory.filePath(QStringLiteral("relay")); }
    // The exit codes of the program runs that ended.
    QList<int> exitCodes() const
    {
        QList<int> codes;
        for (QProcess *process : m_started) {
            if (process->state() == QProcess::NotRunning) {
                codes.append(process->exitCode());
            }
        }
        return codes;
    }

private:
    void readLines()
    {
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(m_reader, buffer, sizeof buffer)) > 0) {
            m_pending.append(buffer, got);
        }
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString argument = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            auto *process = new QProcess;
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            process->start(QStringLiteral(LUMORA_PROGRAM), {argument});
            m_started.append(process);
        }
    }

    QTemporaryDir m_directory{QStringLiteral("/tmp/lumora-relay.XXXXXX")};
    int m_reader = -1;
    int m_keeper = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_pending;
    QList<QProcess *> m_started;
};

// Runs swaymsg with `arguments`; its exit code. Its answers (JSON) are not shown.
int swaymsg(const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("swaymsg"), arguments);
    return process.waitForFinished(10000) ? process.exitCode() : -1;
}

class CommandLineActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("SWAYSOCK") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            GTEST_SKIP() << "needs a sway session: run inside tools/test-session --sway";
        }
        connection = WaylandConnection::open();
        ASSERT_NE(connection, nullptr);
        keyboard = BindingKeyboard::create(*connection);
        ASSERT_NE(keyboard, nullptr) << "the compositor offers no virtual keyboard";
        ASSERT_TRUE(relay.isOpen());
        // The running instance, as the program makes it.
        ASSERT_TRUE(running.listen());
    }

    void TearDown() override
    {
        for (const QString &binding : bound) {
            swaymsg({QStringLiteral("unbindsym"), binding});
        }
    }

    // Binds `keys` (sway's spelling) to write `argument` into the relay, as a user binds them to the program.
    void bind(const QString &keys, const QString &argument)
    {
        const QString command = QStringLiteral("echo %1 > %2").arg(argument, relay.path());
        ASSERT_EQ(swaymsg({QStringLiteral("bindsym"), keys, QStringLiteral("exec"), command}), 0);
        bound.append(keys);
    }

    BindingRelay relay;
    SingleInstanceChannel running;
    std::unique_ptr<WaylandConnection> connection;
    std::unique_ptr<BindingKeyboard> keyboard;
    QStringList bound;
};

TEST_F(CommandLineActionTest, CompositorBindingRunsTheActionInTheRunningInstance)
{
    struct Row
    {
        const char *keys;
        const char *argument;
        QList<int> pressed;
        const char *action;
    };
    const Row rows[] = {
        {"ctrl+shift+i",
         "--improve",
         {BindingKeyboard::leftControl, BindingKeyboard::leftShift, BindingKeyboard::keyI},
         "improveText"},
        {"ctrl+shift+u",
         "--voice",
         {BindingKeyboard::leftControl, BindingKeyboard::leftShift, BindingKeyboard::keyU},
         "voiceInput"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.keys);
        bind(QString::fromLatin1(row.keys), QString::fromLatin1(row.argument));
    }
    for (const Row &row : rows) {
        SCOPED_TRACE(row.keys);
        QSignalSpy actions(&running, &SingleInstanceChannel::actionReceived);
        QSignalSpy starts(&running, &SingleInstanceChannel::urlsReceived);
        keyboard->press(row.pressed);
        ASSERT_TRUE(actions.wait(20000)) << "the running instance received no action";
        EXPECT_EQ(actions.takeFirst().at(0).toString(), QString::fromLatin1(row.action));
        EXPECT_TRUE(starts.isEmpty()) << "an action is not a plain start again";
    }
    QSignalSpy more(&running, &SingleInstanceChannel::actionReceived);
    EXPECT_FALSE(more.wait(500)) << "each press runs its action once";
}

} // namespace

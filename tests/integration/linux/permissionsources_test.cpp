/*
 * Runs the platform's audio-input and accessibility checks against real daemons started only for
 * each test: a pulseaudio server on a socket in a temporary directory, and a dbus-daemon bus.
 * Daemon owns one QProcess, started in its constructor and terminated in its destructor;
 * PrivateSoundServer and PrivateSessionBus wrap it and make it reachable, through PULSE_SERVER or
 * the printed bus address. Tests that change PULSE_SERVER put the earlier value back before they
 * end, so later tests reach the session's own server again.
 */
#include "platform/linux/permissions/dbusaccessibilityswitch.h"
#include "platform/linux/permissions/gstaudioinputs.h"
#include "support/runtask.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A daemon of this test, stopped by its process id at the end.
class Daemon
{
public:
    Daemon(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(environment);
        // Start is not waited for here; each wrapper checks readiness itself, the sound server by
        // polling pactl and the bus by waiting for its printed address.
        m_process.start();
    }
    ~Daemon()
    {
        m_process.terminate();
        // Waits up to five seconds for the process to exit after the terminate request.
        m_process.waitForFinished(5000);
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// A sound server of this test only, loaded with `modules`, reached through PULSE_SERVER while the object lives.
class PrivateSoundServer
{
public:
    explicit PrivateSoundServer(const QStringList &modules)
    {
        // The socket sits in the object's own temporary directory, so two servers never share a
        // path.
        const QString socket = m_directory.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Runtime files go to the same temporary directory, apart from those of the session's own
        // sound server.
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_directory.path());
        // Off the session bus, where the session's own sound server holds the name a second one would take.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        // -n skips the default startup script, so only the listed modules load; an exit idle time
        // of -1 keeps the server up while no client is connected; anonymous auth lets the test's
        // clients connect without a cookie.
        QStringList arguments{QStringLiteral("-n"),
                              QStringLiteral("--daemonize=no"),
                              QStringLiteral("--exit-idle-time=-1"),
                              QStringLiteral("--disallow-exit"),
                              QStringLiteral("--use-pid-file=no"),
                              QStringLiteral("-L"),
                              QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket)};
        for (const QString &module : modules) {
            arguments << QStringLiteral("-L") << module;
        }
        m_daemon = std::make_unique<Daemon>(QStringLiteral("pulseaudio"), arguments, environment);
        m_previous = qgetenv("PULSE_SERVER");
        // Set before polling, so that the pactl calls in answers() inherit it and query this
        // server and not the session's.
        qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toUtf8());
        const QDeadlineTimer deadline(10000);
        // Polls every 50 ms for up to ten seconds; if the server never answers, ready stays false
        // and the caller's assertion stops the test.
        while (!ready && !deadline.hasExpired()) {
            QThread::msleep(50);
            ready = answers();
        }
    }
    ~PrivateSoundServer() { qputenv("PULSE_SERVER", m_previous); }

    bool ready = false;

private:
    // The server answers, with every module loaded.
    static bool answers()
    {
        QProcess info;
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        // Success needs pactl to exit normally with code 0 within five seconds.
        return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
    }

    QTemporaryDir m_directory;
    std::unique_ptr<Daemon> m_daemon;
    QByteArray m_previous;
};

// Asks until the answer is `expected` or ten seconds pass; the first count waits for GStreamer to load.
bool settlesOn(GstAudioInputs &inputs, bool expected)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (inputs.isGranted() == expected) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

TEST(GstAudioInputsTest, AnInputGrantsTheMicrophoneAndAnOutputsMonitorDoesNot)
{
    struct Row
    {
        const char *situation;
        QStringList modules;
        bool granted;
    };
    // A null sink is an output only; its monitor still shows up as a source, which must not count
    // as a microphone.
    const QString sink = QStringLiteral("module-null-sink sink_name=speaker");
    const QList<Row> rows = {
        {"only an output (its monitor is no microphone)", {sink}, false},
        {"an output and a microphone",
         {sink, QStringLiteral("module-remap-source source_name=mic master=speaker.monitor channels=1")},
         true},
    };
    for (const Row &row : rows) {
        // Scoped to one row, so each row's server is stopped and PULSE_SERVER restored before the
        // next row starts its own.
        PrivateSoundServer server(row.modules);
        ASSERT_TRUE(server.ready) << row.situation;
        GstAudioInputs inputs;
        EXPECT_TRUE(settlesOn(inputs, row.granted)) << row.situation;
        // Stays so: not a first answer that happened to match.
        QThread::msleep(300);
        EXPECT_EQ(inputs.isGranted(), row.granted) << row.situation;
    }
}

TEST(GstAudioInputsTest, NoSoundServerMeansNoMicrophoneAndEveryAnswerIsQuick)
{
    QTemporaryDir nowhere;
    const QByteArray previous = qgetenv("PULSE_SERVER");
    // The socket path lies in an empty temporary directory, so no server can be listening on it.
    qputenv("PULSE_SERVER", QByteArray("unix:") + nowhere.filePath(QStringLiteral("missing")).toUtf8());
    {
        GstAudioInputs inputs;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(inputs.isGranted());
            // Each of the five calls, the first included, must finish within the first-answer wait
            // plus 200 ms.
            EXPECT_LE(clock.elapsed(), GstAudioInputs::firstAnswerWaitMs + 200);
            QThread::msleep(100);
        }
    }
    qputenv("PULSE_SERVER", previous);
}

// A session bus of this test only, so turning accessibility on reaches no other program.
class PrivateSessionBus
{
public:
    PrivateSessionBus()
        : m_daemon(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")},
                   busEnvironment())
    {
        // With --print-address=1 the address is the first line on stdout; if none comes within ten
        // seconds, address stays empty.
        if (m_daemon.process().waitForReadyRead(10000)) {
            address = QString::fromUtf8(m_daemon.process().readLine().trimmed());
        }
    }

    QString address;

private:
    static QProcessEnvironment busEnvironment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The accessibility service it starts keeps its switch in memory, not in the user's settings.
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        return environment;
    }

    Daemon m_daemon;
};

TEST(DBusAccessibilitySwitchTest, TheSessionsServiceAnswersAndTurnsToolkitAccessibilityOn)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address.isEmpty());
    // A named connection, so it can be closed by name once the switch that uses it has gone out of
    // scope.
    const QDBusConnection connection = QDBusConnection::connectToBus(bus.address, QStringLiteral("private-a11y"));
    ASSERT_TRUE(connection.isConnected());
    {
        DBusAccessibilitySwitch accessibilitySwitch(connection);

        const AccessibilitySwitchState before = runTask(accessibilitySwitch.state());
        EXPECT_TRUE(before.answers);
        // A fresh bus whose accessibility service keeps its settings in memory starts with
        // accessibility off.
        EXPECT_FALSE(before.enabled);

        EXPECT_TRUE(runTask(accessibilitySwitch.enable()));
        EXPECT_TRUE(runTask(accessibilitySwitch.state()).enabled);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("private-a11y"));
}

TEST(DBusAccessibilitySwitchTest, WithoutABusNothingAnswersAndNothingIsTurnedOn)
{
    const QDBusConnection nowhere =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
    // No daemon listens at that path, so the connection fails and the switch must report that
    // nothing answers.
    ASSERT_FALSE(nowhere.isConnected());
    DBusAccessibilitySwitch accessibilitySwitch(nowhere);

    const AccessibilitySwitchState state = runTask(accessibilitySwitch.state());
    EXPECT_FALSE(state.answers);
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(runTask(accessibilitySwitch.enable()));
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

} // namespace

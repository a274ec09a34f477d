/*
 * Checks SecretServiceKeychain against a real Secret Service in two ways.
 * SecretServiceKeychainTest works in the test session's unlocked keyring, giving each test a fresh
 * service name and running each keychain coroutine to completion through small helpers that
 * default the account. PrivateSessionTest runs one keychain call per child probe program on a
 * private dbus-daemon and gnome-keyring-daemon, with private home and XDG directories, and reads
 * the status and a timer tick count from the child's output. There the calls must come in order,
 * startBus, then startKeyring, then probe, because each step writes into `environment`, which the
 * later processes inherit.
 */
#include "platform/linux/secretservicekeychain.h"
#include "support/runtask.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using Status = int;
namespace S = KeychainStatus;

QString uniqueService()
{
    // A random UUID makes each call's name unique, so separate tests, and separate runs, never see
    // one another's items.
    return QStringLiteral("lumora.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Each test works on items of a service name of its own, in the unlocked keyring of the test session.
class SecretServiceKeychainTest : public ::testing::Test
{
protected:
    SecretServiceKeychain keychain;
    const QString service = uniqueService();
    const QString account = QStringLiteral("supabase.auth.token");

    // An empty name selects the default account, so no helper call can use an empty account name
    // of its own.
    Status add(const QByteArray &data, const QString &name = {})
    {
        return runTask(keychain.add(service, name.isEmpty() ? account : name, data));
    }
    Status update(const QByteArray &data) { return runTask(keychain.update(service, account, data)); }
    Keychain::ReadResult read(const QString &name = {})
    {
        return runTask(keychain.read(service, name.isEmpty() ? account : name));
    }
    Status remove() { return runTask(keychain.remove(service, account)); }
};

TEST_F(SecretServiceKeychainTest, StoredBytesComeBackUnchanged)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } rows[] = {
        {"session JSON", QByteArrayLiteral(R"({"access_token":"eyJ.a.b","refresh_token":"r-1"})")},
        {"UTF-8 text", QStringLiteral(u"Grüße, 世界 🙂").toUtf8()},
        {"binary with NUL and high bytes", QByteArray("\x00\x01\xfe\xff\x00\x80tail", 10)},
        {"one byte", QByteArrayLiteral("x")},
        {"64 KiB", QByteArray(64 * 1024, 'k')},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row uses its description as the account, so the rows stay separate items within one
        // service.
        const QString name = QString::fromUtf8(row.name);
        ASSERT_EQ(add(row.data, name), S::success);
        const Keychain::ReadResult result = read(name);
        EXPECT_EQ(result.status, S::success);
        EXPECT_EQ(result.data, row.data);
    }
}

TEST_F(SecretServiceKeychainTest, AddingAnExistingItemReportsADuplicateAndKeepsTheFirstValue)
{
    ASSERT_EQ(add("first"), S::success);
    // Adding over an existing item reports duplicateItem and does not overwrite, as the read below
    // shows.
    EXPECT_EQ(add("second"), S::duplicateItem);
    EXPECT_EQ(read().data, QByteArray("first"));
}

TEST_F(SecretServiceKeychainTest, UpdateReplacesTheValueInPlace)
{
    ASSERT_EQ(add("old value"), S::success);
    EXPECT_EQ(update("new value"), S::success);
    EXPECT_EQ(read().data, QByteArray("new value"));
    // Still one item: adding again is a duplicate and a single remove clears it.
    EXPECT_EQ(add("other"), S::duplicateItem);
    EXPECT_EQ(remove(), S::success);
    EXPECT_EQ(read().status, S::itemNotFound);
}

TEST_F(SecretServiceKeychainTest, MissingItemsAreReportedAndNotCreated)
{
    // Update only changes an existing item; on a missing one it reports itemNotFound and creates
    // nothing.
    EXPECT_EQ(update("value"), S::itemNotFound);
    const Keychain::ReadResult missing = read();
    EXPECT_EQ(missing.status, S::itemNotFound);
    EXPECT_TRUE(missing.data.isEmpty());
    EXPECT_EQ(remove(), S::itemNotFound);
}

TEST_F(SecretServiceKeychainTest, RemoveDeletesTheItemOnce)
{
    ASSERT_EQ(add("value"), S::success);
    EXPECT_EQ(remove(), S::success);
    EXPECT_EQ(read().status, S::itemNotFound);
    EXPECT_EQ(remove(), S::itemNotFound);
    // After a removal the same service and account can be added again as a new item.
    EXPECT_EQ(add("again"), S::success);
    EXPECT_EQ(read().data, QByteArray("again"));
}

TEST_F(SecretServiceKeychainTest, ItemsAreKeptApartByServiceAndAccount)
{
    const QString otherService = uniqueService();
    ASSERT_EQ(add("mine"), S::success);
    ASSERT_EQ(runTask(keychain.add(otherService, account, "theirs")), S::success);
    ASSERT_EQ(add("other account", QStringLiteral("refreshToken")), S::success);

    EXPECT_EQ(read().data, QByteArray("mine"));
    EXPECT_EQ(runTask(keychain.read(otherService, account)).data, QByteArray("theirs"));
    EXPECT_EQ(read(QStringLiteral("refreshToken")).data, QByteArray("other account"));

    EXPECT_EQ(remove(), S::success);
    // Removing one item leaves the items of the other service and of the other account in place.
    EXPECT_EQ(runTask(keychain.read(otherService, account)).status, S::success);
    EXPECT_EQ(read(QStringLiteral("refreshToken")).status, S::success);
}

TEST_F(SecretServiceKeychainTest, SecondInstanceSeesTheSameItems)
{
    // A separate keychain object, so changes can only reach the test's keychain through the shared
    // store.
    SecretServiceKeychain other;
    ASSERT_EQ(add("shared"), S::success);
    EXPECT_EQ(runTask(other.read(service, account)).data, QByteArray("shared"));
    EXPECT_EQ(runTask(other.update(service, account, "changed by the other")), S::success);
    EXPECT_EQ(read().data, QByteArray("changed by the other"));
    EXPECT_EQ(runTask(other.remove(service, account)), S::success);
    EXPECT_EQ(read().status, S::itemNotFound);
}

TEST_F(SecretServiceKeychainTest, CallsInFlightTogetherAllComplete)
{
    std::vector<QCoro::Task<int>> adding;
    for (int i = 0; i < 6; ++i) {
        // All six tasks are created before any is run to completion, so the calls are under way at
        // the same time.
        adding.push_back(keychain.add(service, QStringLiteral("account-%1").arg(i), QByteArray::number(i)));
    }
    for (QCoro::Task<int> &task : adding) {
        EXPECT_EQ(runTask(std::move(task)), S::success);
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(read(QStringLiteral("account-%1").arg(i)).data, QByteArray::number(i));
    }
}

TEST_F(SecretServiceKeychainTest, CallsMadeTogetherTakeEffectInTheOrderMade)
{
    // A sign-out's removal made while the store before it is still under way: the item must end up removed.
    for (int round = 0; round < 5; ++round) {
        QCoro::Task<int> storing = keychain.add(service, account, "session");
        // The removal is made before the add is run to completion; each round must end with no
        // item, which also lets the next round's add succeed.
        QCoro::Task<int> removing = keychain.remove(service, account);
        EXPECT_EQ(runTask(std::move(storing)), S::success) << round;
        EXPECT_EQ(runTask(std::move(removing)), S::success) << round;
        EXPECT_EQ(read().status, S::itemNotFound) << round;
    }
}

// Keychains in child processes on a session bus of the test's own, with its own home, data and runtime
// directories, so that the keyring daemons it starts never touch the test session's keyring. (A process connects to
// one session bus, once.)
class PrivateSessionTest : public ::testing::Test
{
protected:
    QTemporaryDir directory;
    // Initialised after directory because members are built in declaration order and
    // privateEnvironment creates its folders inside directory.
    QProcessEnvironment environment = privateEnvironment();
    // Declared before the processes on it, so it is stopped last.
    QProcess bus;
    QProcess keyring;
    // How often the probe's main-thread timer fired during its last call.
    int lastTicks = 0;

    void TearDown() override
    {
        // The keyring goes first, so the bus it is connected to is still there while it shuts
        // down.
        for (QProcess *process : {&keyring, &bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(10'000);
            }
        }
    }

    QProcessEnvironment privateEnvironment()
    {
        QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            // Each variable gets a subfolder named after it in lower case, for example
            // XDG_RUNTIME_DIR becomes xdg_runtime_dir; owner-only permissions match what the XDG
            // runtime directory requires.
            const QString path = directory.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            result.insert(QString::fromLatin1(name), path);
        }
        // Nothing listens on this socket, so a probe started before startBus finds no session bus
        // at all.
        result.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                      QStringLiteral("unix:path=") + directory.filePath(QStringLiteral("no-bus")));
        return result;
    }

    // With `activation`, the bus starts the desktop's services on demand (the keyring's unlock prompter among
    // them); without, it has nothing but what the test puts on it.
    void startBus(bool activation)
    {
        const QString config = directory.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bus listens in the temporary directory and lets any client send to and own any name;
        // %2 adds the standard session service directories only when activation is wanted.
        file.write(
            QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  %2
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                .arg(directory.path(), activation ? QStringLiteral("<standard_session_servicedirs/>") : QString())
                .toUtf8());
        file.close();
        bus.setProcessEnvironment(environment);
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                                                  QStringLiteral("--config-file"), config});
        ASSERT_TRUE(bus.waitForReadyRead(10'000)) << bus.readAllStandardError().toStdString();
        // The address printed on stdout replaces the unreachable one, so every process started
        // afterwards joins this bus.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus.readLine().trimmed()));
    }

    // gnome-keyring's secrets component; `password` unlocks (or creates) the login keyring, none leaves it locked.
    void startKeyring(const std::optional<QByteArray> &password)
    {
        keyring.setProcessEnvironment(environment);
        QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
        if (password) {
            // With --unlock the daemon reads the password from its standard input, terminated by a
            // newline below.
            arguments.append(QStringLiteral("--unlock"));
        }
        keyring.start(QStringLiteral("gnome-keyring-daemon"), arguments);
        ASSERT_TRUE(keyring.waitForStarted());
        if (password) {
            keyring.write(*password + '\n');
            keyring.waitForBytesWritten();
        }
        // Closed in both cases, so the daemon sees the end of its input whether or not a password
        // was sent.
        keyring.closeWriteChannel();
        // Waits up to 200 times 50 ms, about ten seconds, for the secrets name to gain an owner.
        for (int attempt = 0; attempt < 200 && !secretServiceOnBus(); ++attempt) {
            QThread::msleep(50);
        }
        ASSERT_TRUE(secretServiceOnBus()) << keyring.readAllStandardError().toStdString();
    }

    void stopKeyring()
    {
        keyring.terminate();
        ASSERT_TRUE(keyring.waitForFinished(10'000));
    }

    bool secretServiceOnBus()
    {
        QProcess query;
        query.setProcessEnvironment(environment);
        query.start(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                     QStringLiteral("string:org.freedesktop.secrets")});
        query.waitForFinished(5000);
        // The reply prints "boolean true" only when the name has an owner; a failed or hung query
        // counts as not on the bus.
        return query.readAllStandardOutput().contains("boolean true");
    }

    // The status of one keychain call in a child process; fails the test when the call hangs.
    Status probe(const QString &operation, const QString &service, const QString &account = QStringLiteral("account"),
                 double replySeconds = 2.0, double promptSeconds = 2.0)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KEYCHAIN_PROBE),
                      {operation, service, account, QString::number(replySeconds), QString::number(promptSeconds)});
        // Sixty seconds is far above both timeouts, so reaching it means the call hung; the child
        // is killed so no process stays behind.
        if (!process.waitForFinished(60'000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the keychain call hung";
            return 1;
        }
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // The child prints the status and then the tick count, separated by a space; a missing
        // word reads as 0 through value() and toInt().
        const QList<QByteArray> printed = process.readAllStandardOutput().trimmed().split(' ');
        lastTicks = printed.value(1).toInt();
        return printed.value(0).toInt();
    }
};

TEST_F(PrivateSessionTest, NoSessionBusAtAll)
{
    EXPECT_EQ(probe(QStringLiteral("read"), uniqueService()), S::notAvailable);
    EXPECT_EQ(probe(QStringLiteral("add"), uniqueService()), S::notAvailable);
}

TEST_F(PrivateSessionTest, BusWithoutASecretService)
{
    startBus(false);
    EXPECT_EQ(probe(QStringLiteral("read"), uniqueService()), S::notAvailable);
    EXPECT_EQ(probe(QStringLiteral("add"), uniqueService()), S::notAvailable);
}

TEST_F(PrivateSessionTest, SecretServiceThatNeverAnswers)
{
    startBus(false);
    QProcess occupier;
    occupier.setProcessEnvironment(environment);
    // The occupier takes the secrets name on the bus and prints "ready"; SIGSTOP then freezes it,
    // so the name keeps an owner that never replies.
    occupier.start(QStringLiteral(KEYCHAIN_PROBE), {QStringLiteral("occupy")});
    ASSERT_TRUE(occupier.waitForReadyRead(10'000)) << occupier.readAllStandardError().toStdString();
    ASSERT_EQ(occupier.readLine().trimmed(), QByteArray("ready"));
    ::kill(static_cast<pid_t>(occupier.processId()), SIGSTOP);

    // A reply timeout of half a second makes the probe give up quickly on the frozen owner.
    EXPECT_EQ(probe(QStringLiteral("read"), uniqueService(), QStringLiteral("account"), 0.5), S::notAvailable);
    EXPECT_GT(lastTicks, 0) << "the main thread was blocked while the call waited";
}

// The danger of a locked keyring: the service opens its unlock prompt (on the test session's display, when there is
// one) and waits for a password that never comes. The call gives up on the prompt and reports the locked keyring.
TEST_F(PrivateSessionTest, LockedKeyringEndsWithInteractionNotAllowed)
{
    startBus(true);
    const QString service = uniqueService();
    // The first daemon creates and unlocks the login keyring with a password and stores an item;
    // stopping it leaves that keyring on disk, locked for the next daemon, started without a
    // password.
    startKeyring(QByteArray("login password"));
    ASSERT_EQ(probe(QStringLiteral("add"), service), S::success);
    stopKeyring();

    startKeyring(std::nullopt);
    // A prompt timeout of half a second ends the wait for the unlock password that never comes.
    EXPECT_EQ(probe(QStringLiteral("read"), service, QStringLiteral("account"), 2.0, 0.5), S::interactionNotAllowed);
    EXPECT_GT(lastTicks, 0) << "the main thread was blocked while the prompt was open";
    EXPECT_EQ(probe(QStringLiteral("add"), service, QStringLiteral("other"), 2.0, 0.5), S::interactionNotAllowed);
    // Finding out that an item is missing needs no unlocking.
    EXPECT_EQ(probe(QStringLiteral("read"), service, QStringLiteral("missing"), 2.0, 0.5), S::itemNotFound);
}

// Without any keyring, storing needs a new one, and the service asks the user for its password.
TEST_F(PrivateSessionTest, MissingKeyringIsNotCreatedWithoutTheUser)
{
    startBus(true);
    startKeyring(std::nullopt);
    const QString service = uniqueService();
    EXPECT_EQ(probe(QStringLiteral("add"), service, QStringLiteral("account"), 2.0, 0.5), S::interactionNotAllowed);
    // Reading afterwards finds nothing, so the refused add left no item behind.
    EXPECT_EQ(probe(QStringLiteral("read"), service), S::itemNotFound);
}

} // namespace

#include "app/hotkeymanager.h"
#include "platform/linux/wayland/kglobalaccelshortcuts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Stands in for KDE's shortcut service on the session bus of the test session, with the calls the program makes.
// It runs on a thread of its own, as the service runs in a process of its own: the program waits for its answers.
// Keys in `held` belong to another program: asking for one leaves the action without a key, as the service does.
class ShortcutService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KGlobalAccel")

public:
    static inline const QString componentPath = QStringLiteral("/component/lumora_prompt");

    QList<int> held;
    QHash<QString, QList<int>> keys; // by action
    QStringList registered;

public Q_SLOTS:
    void doRegister(const QStringList &actionId) { registered.append(actionId.value(1)); }
    QList<int> setShortcut(const QStringList &actionId, const QList<int> &wanted, uint flags)
    {
        EXPECT_EQ(flags, 6u) << "the program's key, active now, and no key the service kept";
        QList<int> given;
        for (int key : wanted) {
            if (!held.contains(key)) {
                given.append(key);
            }
        }
        keys.insert(actionId.value(1), given);
        return given;
    }
    QDBusObjectPath getComponent(const QString &component)
    {
        EXPECT_EQ(component, KGlobalAccelShortcuts::componentName);
        return QDBusObjectPath(componentPath);
    }
    void press(const QString &action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            componentPath, QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("globalShortcutPressed"));
        signal << KGlobalAccelShortcuts::componentName << action << qlonglong(1234);
        QDBusConnection(QStringLiteral("shortcut-service")).send(signal);
    }
};

class KGlobalAccelShortcutsTest : public ::testing::Test
{
protected:
    // The stand-in service takes the shortcut service's well-known name, which only one process on a bus can own:
    // each test process gets a session bus of its own, so that tests running side by side do not meet.
    static void SetUpTestSuite()
    {
        privateBus = new QProcess;
        privateBus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                          QStringLiteral("--print-address=1")});
        if (!privateBus->waitForStarted(5000) || !privateBus->waitForReadyRead(5000)) {
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", privateBus->readLine().trimmed());
    }

    static void TearDownTestSuite()
    {
        privateBus->kill();
        privateBus->waitForFinished(5000);
        delete privateBus;
        privateBus = nullptr;
    }

    void SetUp() override
    {
        if (QDBusConnection::sessionBus().interface() == nullptr) {
            GTEST_SKIP() << "no session bus: run inside tools/test-session";
        }
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(KGlobalAccelShortcuts::serviceName)) {
            GTEST_SKIP() << "a real shortcut service runs on this bus";
        }
        qDBusRegisterMetaType<QList<int>>();
        thread.start();
        service.moveToThread(&thread);
        QMetaObject::invokeMethod(
            &service,
            [this] {
                QDBusConnection bus =
                    QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shortcut-service"));
                EXPECT_TRUE(
                    bus.registerObject(QStringLiteral("/kglobalaccel"), &service, QDBusConnection::ExportAllSlots));
                EXPECT_TRUE(bus.registerService(KGlobalAccelShortcuts::serviceName));
            },
            Qt::BlockingQueuedConnection);
    }

    void TearDown() override
    {
        if (thread.isRunning()) {
            QMetaObject::invokeMethod(
                &service,
                [] {
                    QDBusConnection bus(QStringLiteral("shortcut-service"));
                    bus.unregisterService(KGlobalAccelShortcuts::serviceName);
                    bus.unregisterObject(QStringLiteral("/kglobalaccel"));
                    QDBusConnection::disconnectFromBus(QStringLiteral("shortcut-service"));
                },
                Qt::BlockingQueuedConnection);
            thread.quit();
            thread.wait();
        }
    }

    template <typename Result>
    Result onService(std::function<Result(ShortcutService &)> read)
    {
        Result result{};
        QMetaObject::invokeMethod(
            &service, [&] { result = read(service); }, Qt::BlockingQueuedConnection);
        return result;
    }

    std::unique_ptr<QSettings> settings()
    {
        return std::make_unique<QSettings>(directory.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    }

    QTemporaryDir directory;
    static inline QProcess *privateBus = nullptr;
    QThread thread;
    ShortcutService service;
};

constexpr int ctrlShiftI = 0x04000000 | 0x02000000 | 'I';
constexpr int ctrlShiftU = 0x04000000 | 0x02000000 | 'U';

TEST_F(KGlobalAccelShortcutsTest, DeclaredShortcutsGetTheirKeysAndRunOnTheServicesPresses)
{
    KGlobalAccelShortcuts shortcuts(QDBusConnection::sessionBus(), settings());
    int improves = 0;
    int voices = 0;
    EXPECT_TRUE(shortcuts.declare(HotKeyManager::improveText, HotKeyManager::improveTextDefault, [&] { ++improves; }));
    EXPECT_TRUE(shortcuts.declare(HotKeyManager::voiceInput, HotKeyManager::voiceInputDefault, [&] { ++voices; }));
    using Keys = QHash<QString, QList<int>>;
    const Keys expected{{HotKeyManager::improveText, {ctrlShiftI}}, {HotKeyManager::voiceInput, {ctrlShiftU}}};
    EXPECT_EQ(onService<Keys>([](ShortcutService &s) { return s.keys; }), expected);

    QMetaObject::invokeMethod(&service, [this] { service.press(HotKeyManager::improveText); });
    QDeadlineTimer deadline(5000);
    while (improves == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(improves, 1);
    EXPECT_EQ(voices, 0);
}

TEST_F(KGlobalAccelShortcutsTest, CombinationHeldByAnotherProgramIsRefusedAndTheOldOneStays)
{
    KGlobalAccelShortcuts shortcuts(QDBusConnection::sessionBus(), settings());
    ASSERT_TRUE(shortcuts.declare(HotKeyManager::improveText, HotKeyManager::improveTextDefault, [] {}));
    const KeyCombination ctrlAltK{40, 0x180000};
    constexpr int ctrlAltKKey = 0x04000000 | 0x08000000 | 'K';
    onService<bool>([](ShortcutService &s) {
        s.held.append(ctrlAltKKey);
        return true;
    });

    EXPECT_EQ(shortcuts.setCombination(HotKeyManager::improveText, ctrlAltK).outcome,
              ShortcutRegistration::Outcome::TakenByAnotherProgram);
    EXPECT_EQ(shortcuts.combination(HotKeyManager::improveText), HotKeyManager::improveTextDefault);
    EXPECT_EQ(onService<QList<int>>([](ShortcutService &s) { return s.keys.value(HotKeyManager::improveText); }),
              QList<int>{ctrlShiftI});

    // The voice shortcut cannot take the improve shortcut's combination either.
    ASSERT_TRUE(shortcuts.declare(HotKeyManager::voiceInput, HotKeyManager::voiceInputDefault, [] {}));
    EXPECT_EQ(shortcuts.setCombination(HotKeyManager::voiceInput, HotKeyManager::improveTextDefault).outcome,
              ShortcutRegistration::Outcome::TakenByAnotherShortcut);
}

TEST_F(KGlobalAccelShortcutsTest, ChosenCombinationIsKeptAsOnX11AndRemovalFreesTheKey)
{
    const KeyCombination altF5{96, 0x80000};
    {
        KGlobalAccelShortcuts shortcuts(QDBusConnection::sessionBus(), settings());
        ASSERT_TRUE(shortcuts.declare(HotKeyManager::voiceInput, HotKeyManager::voiceInputDefault, [] {}));
        ASSERT_TRUE(shortcuts.setCombination(HotKeyManager::voiceInput, altF5));
        EXPECT_EQ(shortcuts.displayText(altF5), QStringLiteral("Alt+F5"));
    }
    EXPECT_EQ(settings()->value(QStringLiteral("KeyboardShortcuts/voiceInput")).toString(),
              QStringLiteral("96:0x80000"));

    KGlobalAccelShortcuts restarted(QDBusConnection::sessionBus(), settings());
    ASSERT_TRUE(restarted.declare(HotKeyManager::voiceInput, HotKeyManager::voiceInputDefault, [] {}));
    EXPECT_EQ(onService<QList<int>>([](ShortcutService &s) { return s.keys.value(HotKeyManager::voiceInput); }),
              QList<int>{0x08000000 | 0x01000034});

    ASSERT_TRUE(restarted.setCombination(HotKeyManager::voiceInput, std::nullopt));
    EXPECT_EQ(restarted.combination(HotKeyManager::voiceInput), std::nullopt);
    EXPECT_EQ(onService<QList<int>>([](ShortcutService &s) { return s.keys.value(HotKeyManager::voiceInput); }),
              QList<int>{});
}

TEST(KGlobalAccelKeys, CombinationsBecomeQtKeyCodes)
{
    struct Row
    {
        KeyCombination combination;
        std::optional<int> key;
    };
    const Row rows[] = {
        {{34, 0x120000}, 0x06000049},               // Ctrl+Shift+I (Command is Ctrl)
        {{40, 0xc0000}, 0x0c00004b},                // Control+Option+K
        {{43, 0x100000}, 0x0400002c},               // Ctrl+comma
        {{122, 0x80000}, 0x08000000 | 0x01000030},  // Alt+F1
        {{126, 0x100000}, 0x04000000 | 0x01000013}, // Ctrl+Up
        {{69, 0x100000}, 0x04000000 | 0x20000000 | '+'},
        {{200, 0x100000}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.combination.keyCode);
        EXPECT_EQ(KGlobalAccelShortcuts::qtKey(row.combination), row.key);
    }
}

// KDE's packages make the service startable on any desktop, but outside Plasma its start fails after a delay at every
// start of the program: it is used where it runs, or on a KDE desktop.
TEST(KGlobalAccelChoice, ServesWhereItRunsOrOnAKdeDesktop)
{
    struct Row
    {
        bool running;
        bool startable;
        const char *currentDesktop;
        bool serves;
    };
    const Row rows[] = {
        {false, true, "KDE", true},           // Plasma: the bus starts the service on the first call
        {false, true, "kde", true},           // the names compare without case
        {false, true, "ubuntu:KDE", true},    // a list of names
        {false, true, "sway", false},         // KDE's packages installed beside sway: starting would fail
        {false, true, "ubuntu:GNOME", false}, //
        {false, true, "", false},             // no desktop named
        {false, true, "KDEX", false},         // only the whole name counts
        {false, false, "KDE", false},         // not installed
        {true, false, "sway", true},          // a service that runs already serves any desktop
        {true, false, "", true},              //
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "running " << row.running << ", startable " << row.startable
                                        << ", desktop \"" << row.currentDesktop << "\"");
        EXPECT_EQ(KGlobalAccelShortcuts::canServe(row.running, row.startable, QString::fromLatin1(row.currentDesktop)),
                  row.serves);
    }
}

} // namespace

#include "kglobalaccelshortcuts_test.moc"

#pragma once

#include "platform/globalshortcuts.h"
#include "platform/linux/x11/storedshortcutcombinations.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Global shortcuts through KDE Plasma's shortcut service (org.kde.kglobalaccel on the session bus), which also
// serves Plasma's Wayland sessions where no program can grab keys itself. Each shortcut is an action of the
// program's component; its combination is set with the program's own key (the service keeps none from an earlier
// run), and the service answers with the key it really assigned: another key, or none, means another program holds
// the combination. Presses arrive as the component's globalShortcutPressed signal and run the action on a later turn
// of the main loop. The calls wait for the service's answer, for at most callTimeoutMs.
//
// The user's combinations live in StoredShortcutCombinations, as on X11.
class KGlobalAccelShortcuts : public QObject, public GlobalShortcuts
{
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.kde.kglobalaccel");
    static inline const QString componentName = QStringLiteral("lumora-prompt");
    static constexpr int callTimeoutMs = 2000;

    // Null `settings` means the program's user defaults.
    explicit KGlobalAccelShortcuts(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   std::unique_ptr<QSettings> settings = nullptr);
    ~KGlobalAccelShortcuts() override;

    // Whether the service can serve the session on `bus`: it runs there, or the desktop is KDE's
    // (`currentDesktop`, the colon-separated XDG_CURRENT_DESKTOP) and the bus can start it. Elsewhere a bus may still
    // list the service as startable (KDE's packages installed beside another desktop), but starting it fails after
    // a delay, so it is not started.
    static bool canServe(const QDBusConnection &bus, const QString &currentDesktop);
    // The same decision from what the bus says: whether the service runs, whether the bus can start it.
    static bool canServe(bool running, bool startable, const QString &currentDesktop);
    // Qt's key code with modifier bits for `combination` (Ctrl+Shift+I is 0x06000049); none for a key without one.
    static std::optional<int> qtKey(KeyCombination combination);

    ShortcutRegistration declare(const QString &name, KeyCombination defaultCombination,
                                 std::function<void()> onKeyDown) override;
    std::optional<KeyCombination> combination(const QString &name) override;
    ShortcutRegistration setCombination(const QString &name, std::optional<KeyCombination> combination) override;
    QString displayText(KeyCombination combination) override;
    std::optional<int> keyCodeForNativeKey(quint32 nativeKey) override;

private:
    struct Shortcut
    {
        QString name;
        KeyCombination defaultCombination;
        std::function<void()> onKeyDown;
        std::optional<KeyCombination> active; // what the service has for it now
    };

    Shortcut *find(const QString &name);
    // Sets `combination` (none removes the key) for `shortcut`; on refusal `shortcut` keeps what it had.
    ShortcutRegistration registerCombination(Shortcut &shortcut, std::optional<KeyCombination> combination);
    // The keys the service assigned after asking for `keys`; none when it did not answer.
    std::optional<QList<int>> assign(const QString &name, const QList<int> &keys);
    void listenForPresses();

private Q_SLOTS:
    // The service's globalShortcutPressed signal.
    void pressed(const QString &component, const QString &action, qlonglong timestamp);

private:
    QDBusConnection m_bus;
    StoredShortcutCombinations m_stored;
    QList<Shortcut> m_shortcuts;
    bool m_listening = false;
};

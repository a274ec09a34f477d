#include "platform/linux/wayland/kglobalaccelshortcuts.h"

#include "platform/linux/macvirtualkeys.h"
#include "platform/linux/wayland/defaultkeymapkeys.h"
#include "runtime/logger.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QMetaObject>

#include <X11/keysym.h>

namespace {

const QString component = QStringLiteral("KGlobalAccelShortcuts");
const QString servicePath = QStringLiteral("/kglobalaccel");
const QString serviceInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString componentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString friendlyComponentName = QStringLiteral("Lumora Prompt");

// setShortcut's flags: the key is meant to be active now, and the service must not replace it with one it kept.
constexpr uint setPresent = 2;
constexpr uint noAutoloading = 4;

// Qt's modifier bits and the key numbers of the keys whose Qt number is not their Latin-1 symbol.
constexpr int qtShift = 0x02000000;
constexpr int qtControl = 0x04000000;
constexpr int qtAlt = 0x08000000;
constexpr int qtKeypad = 0x20000000;

std::optional<int> qtKeyForKeysym(quint32 keysym)
{
    if (keysym >= XK_a && keysym <= XK_z) {
        return int(keysym - XK_a + 'A');
    }
    if (keysym >= 0x20 && keysym <= 0x7e) {
        return int(keysym); // digits and punctuation: Qt numbers them by their character
    }
    if (keysym >= XK_F1 && keysym <= XK_F12) {
        return int(0x01000030 + (keysym - XK_F1));
    }
    struct Special
    {
        quint32 keysym;
        int key;
    };
    constexpr Special specials[] = {
        {XK_Escape, 0x01000000},
        {XK_Tab, 0x01000001},
        {XK_BackSpace, 0x01000003},
        {XK_Return, 0x01000004},
        {XK_Insert, 0x01000006},
        {XK_Delete, 0x01000007},
        {XK_Home, 0x01000010},
        {XK_End, 0x01000011},
        {XK_Left, 0x01000012},
        {XK_Up, 0x01000013},
        {XK_Right, 0x01000014},
        {XK_Down, 0x01000015},
        {XK_Page_Up, 0x01000016},
        {XK_Page_Down, 0x01000017},
        {XK_section, 0xa7},
        {XK_KP_Enter, qtKeypad | 0x01000005},
        {XK_KP_Decimal, qtKeypad | '.'},
        {XK_KP_Multiply, qtKeypad | '*'},
        {XK_KP_Add, qtKeypad | '+'},
        {XK_KP_Divide, qtKeypad | '/'},
        {XK_KP_Subtract, qtKeypad | '-'},
    };
    for (const Special &special : specials) {
        if (special.keysym == keysym) {
            return special.key;
        }
    }
    return std::nullopt;
}

QStringList actionId(const QString &name)
{
    return {KGlobalAccelShortcuts::componentName, name, friendlyComponentName, name};
}

} // namespace

KGlobalAccelShortcuts::KGlobalAccelShortcuts(QDBusConnection bus, std::unique_ptr<QSettings> settings)
    : m_bus(std::move(bus))
    , m_stored(std::move(settings))
{
    qDBusRegisterMetaType<QList<int>>();
}

KGlobalAccelShortcuts::~KGlobalAccelShortcuts() = default;

bool KGlobalAccelShortcuts::canServe(const QDBusConnection &bus, const QString &currentDesktop)
{
    QDBusConnectionInterface *daemon = bus.interface();
    if (daemon == nullptr) {
        return false;
    }
    const bool running = daemon->isServiceRegistered(serviceName).value();
    return canServe(running, !running && daemon->activatableServiceNames().value().contains(serviceName),
                    currentDesktop);
}

bool KGlobalAccelShortcuts::canServe(bool running, bool startable, const QString &currentDesktop)
{
    const bool kdeDesktop = currentDesktop.split(QLatin1Char(':')).contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
    return running || (startable && kdeDesktop);
}

std::optional<int> KGlobalAccelShortcuts::qtKey(KeyCombination combination)
{
    const std::optional<quint32> keysym = MacVirtualKeys::keysym(combination.keyCode);
    const std::optional<int> key = keysym ? qtKeyForKeysym(*keysym) : std::nullopt;
    if (!key) {
        return std::nullopt;
    }
    int modifiers = 0;
    if (combination.modifiers & (MacVirtualKeys::commandMask | MacVirtualKeys::controlMask)) {
        modifiers |= qtControl;
    }
    if (combination.modifiers & MacVirtualKeys::shiftMask) {
        modifiers |= qtShift;
    }
    if (combination.modifiers & MacVirtualKeys::optionMask) {
        modifiers |= qtAlt;
    }
    return *key | modifiers;
}

KGlobalAccelShortcuts::Shortcut *KGlobalAccelShortcuts::find(const QString &name)
{
    for (Shortcut &shortcut : m_shortcuts) {
        if (shortcut.name == name) {
            return &shortcut;
        }
    }
    return nullptr;
}

ShortcutRegistration KGlobalAccelShortcuts::declare(const QString &name, KeyCombination defaultCombination,
                                                    std::function<void()> onKeyDown)
{
    Shortcut *shortcut = find(name);
    if (!shortcut) {
        m_shortcuts.append(Shortcut{.name = name});
        shortcut = &m_shortcuts.last();
    }
    shortcut->defaultCombination = defaultCombination;
    shortcut->onKeyDown = std::move(onKeyDown);
    shortcut->active.reset();
    const QDBusMessage registering =
        QDBusMessage::createMethodCall(serviceName, servicePath, serviceInterface, QStringLiteral("doRegister"))
        << actionId(name);
    const QDBusMessage answer = m_bus.call(registering, QDBus::Block, callTimeoutMs);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        Log::line(component,
                  QStringLiteral("The shortcut service did not take shortcut %1: %2").arg(name, answer.errorName()));
        return {ShortcutRegistration::Outcome::Unavailable};
    }
    listenForPresses();
    return registerCombination(*shortcut, combination(name));
}

std::optional<KeyCombination> KGlobalAccelShortcuts::combination(const QString &name)
{
    const Shortcut *shortcut = find(name);
    return m_stored.combination(name, shortcut ? std::optional(shortcut->defaultCombination) : std::nullopt);
}

ShortcutRegistration KGlobalAccelShortcuts::setCombination(const QString &name,
                                                           std::optional<KeyCombination> combination)
{
    if (Shortcut *shortcut = find(name)) {
        const ShortcutRegistration registration = registerCombination(*shortcut, combination);
        if (!registration) {
            return registration;
        }
    }
    m_stored.store(name, combination);
    return {};
}

QString KGlobalAccelShortcuts::displayText(KeyCombination combination)
{
    return StoredShortcutCombinations::displayText(combination);
}

std::optional<int> KGlobalAccelShortcuts::keyCodeForNativeKey(quint32 nativeKey)
{
    return DefaultKeymapKeys::keyCode(nativeKey);
}

ShortcutRegistration KGlobalAccelShortcuts::registerCombination(Shortcut &shortcut,
                                                                std::optional<KeyCombination> combination)
{
    using Outcome = ShortcutRegistration::Outcome;
    if (!combination) {
        assign(shortcut.name, {});
        shortcut.active.reset();
        return {};
    }
    const std::optional<int> key = qtKey(*combination);
    if (!key) {
        Log::line(component, QStringLiteral("No key for shortcut %1").arg(shortcut.name));
        return {Outcome::KeyNotOnKeyboard};
    }
    for (const Shortcut &other : m_shortcuts) {
        if (&other != &shortcut && other.active == combination) {
            return {Outcome::TakenByAnotherShortcut};
        }
    }
    const std::optional<QList<int>> assigned = assign(shortcut.name, {*key});
    if (!assigned) {
        return {Outcome::Unavailable};
    }
    if (*assigned != QList<int>{*key}) {
        Log::line(component, QStringLiteral("Another program holds the combination of shortcut %1").arg(shortcut.name));
        // The service may have left the action without a key: it gets back the one it had.
        const std::optional<int> previous = shortcut.active ? qtKey(*shortcut.active) : std::nullopt;
        assign(shortcut.name, previous ? QList<int>{*previous} : QList<int>{});
        return {Outcome::TakenByAnotherProgram};
    }
    shortcut.active = combination;
    return {};
}

std::optional<QList<int>> KGlobalAccelShortcuts::assign(const QString &name, const QList<int> &keys)
{
    QDBusMessage setting =
        QDBusMessage::createMethodCall(serviceName, servicePath, serviceInterface, QStringLiteral("setShortcut"));
    setting << actionId(name) << QVariant::fromValue(keys) << uint(setPresent | noAutoloading);
    const QDBusReply<QList<int>> reply = m_bus.call(setting, QDBus::Block, callTimeoutMs);
    if (!reply.isValid()) {
        Log::line(
            component,
            QStringLiteral("The shortcut service did not answer for shortcut %1: %2").arg(name, reply.error().name()));
        return std::nullopt;
    }
    QList<int> assigned = reply.value();
    assigned.removeAll(0); // "no key" in the service's answer
    return assigned;
}

void KGlobalAccelShortcuts::listenForPresses()
{
    if (m_listening) {
        return;
    }
    const QDBusMessage asking =
        QDBusMessage::createMethodCall(serviceName, servicePath, serviceInterface, QStringLiteral("getComponent"))
        << componentName;
    const QDBusReply<QDBusObjectPath> path = m_bus.call(asking, QDBus::Block, callTimeoutMs);
    if (!path.isValid()) {
        Log::line(component,
                  QStringLiteral("The shortcut service has no component for the program: %1").arg(path.error().name()));
        return;
    }
    m_listening =
        m_bus.connect(serviceName, path.value().path(), componentInterface, QStringLiteral("globalShortcutPressed"),
                      this, SLOT(pressed(QString, QString, qlonglong)));
}

void KGlobalAccelShortcuts::pressed(const QString &componentUnique, const QString &action, qlonglong)
{
    if (componentUnique != componentName) {
        return;
    }
    const Shortcut *shortcut = find(action);
    if (shortcut && shortcut->active && shortcut->onKeyDown) {
        QMetaObject::invokeMethod(this, shortcut->onKeyDown, Qt::QueuedConnection);
    }
}

#include "platform/linux/x11/x11globalshortcuts.h"

#include "platform/linux/macvirtualkeys.h"
#include "platform/linux/x11/storedshortcutcombinations.h"
#include "platform/linux/x11/x11keyboardlayout.h"
#include "platform/linux/x11/xcbreply.h"
#include "runtime/logger.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstddef>
#include <xcb/xcb.h>

namespace {

const QString component = QStringLiteral("X11GlobalShortcuts");

// The lock modifiers a grab must not depend on: none, CapsLock, NumLock, both.
constexpr quint16 lockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers that distinguish combinations when matching a key press (everything but the locks).
constexpr quint16 significantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
// The halves of an auto-repeat pair carry the same time stamp, give or take the server's clock tick; a person
// cannot release and press a key again within it.
constexpr quint32 repeatPairToleranceMs = 1;

xcb_window_t rootWindow(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The event number of the XKB extension's events; 0 without the extension.
quint8 xkbEventBase(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection)) {
        return 0;
    }
    constexpr char name[] = "XKEYBOARD";
    const XcbReply<xcb_query_extension_reply_t> reply(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof(name) - 1, name), nullptr));
    return reply && reply->present ? reply->first_event : 0;
}

// XKB's event kinds and the start of its StateNotify event, as the X protocol defines them (xcb/xkb.h cannot be
// included from C++: it names a member `explicit`).
constexpr quint8 xkbNewKeyboardNotify = 0;
constexpr quint8 xkbMapNotify = 1;
constexpr quint8 xkbStateNotify = 2;
constexpr quint16 xkbGroupStateParts = 0x10 | 0x20 | 0x40 | 0x80; // effective, base, latched and locked group
struct XkbStateNotify
{
    quint8 responseType;
    quint8 xkbType;
    quint16 sequence;
    quint32 time;
    quint8 deviceId;
    quint8 modifiersAndGroup[5];
    quint16 groups[2];
    quint8 lockedGroup;
    quint8 modifierStates[5];
    quint16 pointerButtons;
    quint16 changed;
};
static_assert(offsetof(XkbStateNotify, changed) == 26);

// Whether `event` says that keys now produce other symbols: a core MappingNotify for the keyboard (xmodmap), XKB's
// new-keyboard or map notification (setxkbmap), or an XKB state change of the active group (a layout switch). Qt
// selects the XKB events on the connection for its own keyboard handling.
bool changesKeyboardMap(const xcb_generic_event_t *event, quint8 xkbBase)
{
    const quint8 type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        return reinterpret_cast<const xcb_mapping_notify_event_t *>(event)->request == XCB_MAPPING_KEYBOARD;
    }
    if (xkbBase == 0 || type != xkbBase) {
        return false;
    }
    const quint8 xkbType = event->pad0; // XKB keeps its event's kind in the core header's second byte
    if (xkbType == xkbStateNotify) {
        return reinterpret_cast<const XkbStateNotify *>(event)->changed & xkbGroupStateParts;
    }
    return xkbType == xkbNewKeyboardNotify || xkbType == xkbMapNotify;
}

} // namespace

X11GlobalShortcuts::X11GlobalShortcuts(xcb_connection_t *connection, std::unique_ptr<QSettings> settings)
    : m_connection(connection)
    , m_xkbEventBase(xkbEventBase(connection))
    , m_stored(std::move(settings))
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11GlobalShortcuts::~X11GlobalShortcuts()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    for (Shortcut &shortcut : m_shortcuts) {
        unregister(shortcut);
    }
}

ShortcutRegistration X11GlobalShortcuts::declare(const QString &name, KeyCombination defaultCombination,
                                                 std::function<void()> onKeyDown)
{
    Shortcut *shortcut = find(name);
    if (shortcut) {
        unregister(*shortcut);
    } else {
        m_shortcuts.append(Shortcut{.name = name});
        shortcut = &m_shortcuts.last();
    }
    shortcut->defaultCombination = defaultCombination;
    shortcut->onKeyDown = std::move(onKeyDown);
    return registerCombination(*shortcut, combination(name));
}

std::optional<KeyCombination> X11GlobalShortcuts::combination(const QString &name)
{
    const Shortcut *shortcut = find(name);
    return m_stored.combination(name, shortcut ? std::optional(shortcut->defaultCombination) : std::nullopt);
}

ShortcutRegistration X11GlobalShortcuts::setCombination(const QString &name, std::optional<KeyCombination> combination)
{
    Shortcut *shortcut = find(name);
    if (shortcut) {
        // The new combination is grabbed before the old one is let go, so a refusal leaves the working one.
        const ShortcutRegistration registration = registerCombination(*shortcut, combination);
        if (!registration) {
            return registration;
        }
    }
    m_stored.store(name, combination);
    return {}; // a name not declared yet keeps it for its declaration
}

std::optional<int> X11GlobalShortcuts::keyCodeForNativeKey(quint32 nativeKey)
{
    if (m_connection == nullptr || nativeKey > 0xff) {
        return std::nullopt;
    }
    return MacVirtualKeys::keyCode(X11KeyboardLayout::current(m_connection).baseKeysym(quint8(nativeKey)));
}

QString X11GlobalShortcuts::displayText(KeyCombination combination)
{
    return StoredShortcutCombinations::displayText(combination);
}

bool X11GlobalShortcuts::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if (changesKeyboardMap(event, m_xkbEventBase)) {
        scheduleRegrab();
        return false; // Qt updates its own keyboard map from the same event
    }
    const quint8 type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const Grab pressed{key->detail, quint16(key->state & significantModifiers)};
    for (Shortcut &shortcut : m_shortcuts) {
        if (!shortcut.grab) {
            continue;
        }
        if (type == XCB_KEY_PRESS && *shortcut.grab == pressed) {
            // A held key repeats its presses; without detectable auto-repeat each repeat comes as a release and a
            // press with the same time stamp. Asking the server whether the key is still down cannot tell them
            // apart: a repeat pair still queued when the key is really released would look like a new press.
            const bool repeat =
                shortcut.down || (shortcut.releasedAt && key->time - *shortcut.releasedAt <= repeatPairToleranceMs);
            if (!repeat && shortcut.onKeyDown) {
                QMetaObject::invokeMethod(&m_context, shortcut.onKeyDown, Qt::QueuedConnection);
            }
            shortcut.down = true;
            shortcut.releasedAt.reset();
            return true;
        }
        if (type == XCB_KEY_RELEASE && shortcut.down && shortcut.grab->keycode == key->detail) {
            shortcut.down = false;
            shortcut.releasedAt = key->time;
            return true;
        }
    }
    return false;
}

void X11GlobalShortcuts::scheduleRegrab()
{
    if (m_regrabPending) {
        return; // one change arrives as several events
    }
    m_regrabPending = true;
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_regrabPending = false;
            const X11KeyboardLayout layout = X11KeyboardLayout::current(m_connection);
            for (Shortcut &shortcut : m_shortcuts) {
                // Switching between keyboards announces a new map too; a key that stayed put keeps its grab (and
                // a held shortcut stays held).
                // A key that left the map is grabbed again when a later map brings it back.
                const std::optional<KeyCombination> wanted = combination(shortcut.name);
                const std::optional<quint32> keysym = wanted ? MacVirtualKeys::keysym(wanted->keyCode) : std::nullopt;
                const quint8 keycode = keysym ? layout.keycodeFor(*keysym) : 0;
                if ((shortcut.grab && keycode != shortcut.grab->keycode) || (shortcut.awaitingKey && keycode != 0)) {
                    unregister(shortcut);
                    registerCombination(shortcut, wanted);
                    shortcut.awaitingKey = keycode == 0;
                }
            }
        },
        Qt::QueuedConnection);
}

X11GlobalShortcuts::Shortcut *X11GlobalShortcuts::find(const QString &name)
{
    for (Shortcut &shortcut : m_shortcuts) {
        if (shortcut.name == name) {
            return &shortcut;
        }
    }
    return nullptr;
}

ShortcutRegistration X11GlobalShortcuts::registerCombination(Shortcut &shortcut,
                                                             std::optional<KeyCombination> combination)
{
    using Outcome = ShortcutRegistration::Outcome;
    if (!combination) {
        unregister(shortcut); // the user removed it: nothing to register
        shortcut.awaitingKey = false;
        return {};
    }
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        Log::line(component, QStringLiteral("No X connection; shortcut %1 not registered").arg(shortcut.name));
        return {Outcome::Unavailable};
    }
    const std::optional<quint32> keysym = MacVirtualKeys::keysym(combination->keyCode);
    const Grab grab{keysym ? X11KeyboardLayout::current(m_connection).keycodeFor(*keysym) : quint8(0),
                    MacVirtualKeys::x11Modifiers(combination->modifiers)};
    if (grab.keycode == 0) {
        Log::line(component, QStringLiteral("The keyboard map has no key for shortcut %1").arg(shortcut.name));
        return {Outcome::KeyNotOnKeyboard};
    }
    if (shortcut.grab == grab) {
        return {}; // already held
    }
    for (const Shortcut &other : m_shortcuts) {
        if (&other != &shortcut && other.grab == grab) {
            Log::line(component,
                      QStringLiteral("Shortcut %1 has the combination of %2").arg(shortcut.name, other.name));
            return {Outcome::TakenByAnotherShortcut};
        }
    }

    const xcb_window_t root = rootWindow(m_connection);
    xcb_void_cookie_t cookies[std::size(lockVariants)];
    for (std::size_t i = 0; i < std::size(lockVariants); ++i) {
        cookies[i] = xcb_grab_key_checked(m_connection, 1, root, grab.modifiers | lockVariants[i], grab.keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool refused = false;
    for (const xcb_void_cookie_t &cookie : cookies) {
        // Each check waits for the server, so the errors come here and not to Qt's error handler.
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        refused = refused || error != nullptr;
    }
    if (refused) {
        Log::line(component, QStringLiteral("Another program holds the combination of shortcut %1").arg(shortcut.name));
        for (quint16 variant : lockVariants) {
            xcb_ungrab_key(m_connection, grab.keycode, root, grab.modifiers | variant);
        }
        xcb_flush(m_connection);
        return {Outcome::TakenByAnotherProgram};
    }
    unregister(shortcut);
    shortcut.grab = grab;
    shortcut.awaitingKey = false;
    return {};
}

void X11GlobalShortcuts::unregister(Shortcut &shortcut)
{
    if (!shortcut.grab) {
        return;
    }
    if (m_connection && !xcb_connection_has_error(m_connection)) {
        const xcb_window_t root = rootWindow(m_connection);
        for (quint16 variant : lockVariants) {
            xcb_ungrab_key(m_connection, shortcut.grab->keycode, root, shortcut.grab->modifiers | variant);
        }
        xcb_flush(m_connection);
    }
    shortcut.grab.reset();
    shortcut.down = false;
    shortcut.releasedAt.reset();
}

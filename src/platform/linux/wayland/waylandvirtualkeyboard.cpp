#include "platform/linux/wayland/waylandvirtualkeyboard.h"

#include "platform/linux/macvirtualkeys.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylandseatkeymap.h"
#include "protocols/virtual-keyboard-unstable-v1-client-protocol.h"
#include "runtime/logger.h"

#include <QDeadlineTimer>

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

const QString component = QStringLiteral("WaylandKeyboard");

// The key and modifier events' time stamps: milliseconds of a monotonic clock.
std::uint32_t timestamp()
{
    return std::uint32_t(QDeadlineTimer::current().deadline());
}

} // namespace

std::unique_ptr<WaylandVirtualKeyboard> WaylandVirtualKeyboard::create(WaylandConnection &connection)
{
    if (!connection.offers(zwp_virtual_keyboard_manager_v1_interface)) {
        return nullptr;
    }
    std::unique_ptr<WaylandSeatKeymap> seat = WaylandSeatKeymap::create(connection);
    if (!seat) {
        return nullptr;
    }
    auto *manager = connection.bind<zwp_virtual_keyboard_manager_v1>(zwp_virtual_keyboard_manager_v1_interface, 1);
    std::unique_ptr<WaylandVirtualKeyboard> keyboard(new WaylandVirtualKeyboard(connection, std::move(seat), manager));
    if (!keyboard->currentKeymap()) {
        return nullptr;
    }
    // The compositor has the keymap before the first key arrives.
    connection.roundtrip();
    return keyboard;
}

WaylandVirtualKeyboard::WaylandVirtualKeyboard(WaylandConnection &connection, std::unique_ptr<WaylandSeatKeymap> seat,
                                               zwp_virtual_keyboard_manager_v1 *manager)
    : m_connection(connection)
    , m_seat(std::move(seat))
    , m_manager(manager)
    , m_keyboard(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, m_seat->seat()))
{}

WaylandVirtualKeyboard::~WaylandVirtualKeyboard()
{
    zwp_virtual_keyboard_v1_destroy(m_keyboard);
    zwp_virtual_keyboard_manager_v1_destroy(m_manager);
    m_connection.flush();
}

QCoro::Task<bool> WaylandVirtualKeyboard::postKeystroke(int keyCode, quint64 flags)
{
    if (m_connection.isBroken()) {
        Log::line(component, QStringLiteral("No connection to the compositor; keystroke not posted"));
        co_return false;
    }
    const std::optional<quint32> keysym = MacVirtualKeys::keysym(keyCode);
    if (!keysym) {
        Log::line(component, QStringLiteral("No key for key code %1").arg(keyCode));
        co_return false;
    }
    const XkbKeymap *keymap = currentKeymap();
    if (!keymap) {
        co_return false;
    }
    const quint32 activeGroup = m_seat->activeGroup() < keymap->groupCount() ? m_seat->activeGroup() : 0;
    const std::optional<XkbKeymap::Key> key = keymap->find(*keysym, activeGroup);
    if (!key) {
        Log::line(component, QStringLiteral("The keymap has no key for key code %1").arg(keyCode));
        co_return false;
    }
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, keymap->modifierMask(flags), 0, 0, key->group);
    zwp_virtual_keyboard_v1_key(m_keyboard, timestamp(), key->eventCode, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(m_keyboard, timestamp(), key->eventCode, WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, activeGroup);
    m_connection.flush();
    co_return !m_connection.isBroken();
}

const XkbKeymap *WaylandVirtualKeyboard::currentKeymap()
{
    const XkbKeymap *keymap = m_seat->keymap();
    if (!keymap || keymap->text() == m_uploadedText) {
        return keymap;
    }
    const QByteArray &text = keymap->text();
    const int fd = memfd_create("lumora-keymap", MFD_CLOEXEC);
    // The compositor maps the file: the text and its closing NUL.
    const auto size = size_t(text.size()) + 1;
    if (fd < 0 || write(fd, text.constData(), size) != ssize_t(size)) {
        Log::line(component, QStringLiteral("The keymap could not be handed to the compositor"));
        if (fd >= 0) {
            close(fd);
        }
        return nullptr;
    }
    zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, std::uint32_t(size));
    close(fd);
    m_uploadedText = text;
    return keymap;
}

/*
 * Creates a Wayland virtual keyboard on the compositor's seat and sends key presses through it.
 * create binds the seat and the virtual keyboard manager, compiles the default xkb keymap, hands
 * it to the compositor as an in-memory file and waits for a roundtrip before returning the object.
 * press then sends each key with a rising timestamp and keeps the Ctrl and Shift bits of the
 * modifier mask in step. The object owns the seat, the virtual keyboard and the keymap, and
 * releases them in its destructor.
 */
#include "bindingkeyboard.h"

#include "platform/linux/wayland/waylandconnection.h"
#include "protocols/virtual-keyboard-unstable-v1-client-protocol.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// Key events carry the xkb keymap's format; key states as wl_keyboard has them.
constexpr unsigned keymapFormatXkbV1 = 1;
constexpr unsigned keyReleased = 0;
constexpr unsigned keyPressed = 1;

// The keymap as a file the compositor maps: its text with the closing NUL.
int keymapFile(xkb_keymap *keymap, unsigned &size)
{
    // xkbcommon returns a malloc'd string, hence the std::free below on every path.
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (text == nullptr) {
        return -1;
    }
    // The size counts the closing NUL, as the compositor expects the mapped text to end in one.
    size = unsigned(std::strlen(text) + 1);
    const int fd = memfd_create("binding-keyboard-keymap", MFD_CLOEXEC);
    // A short write counts as failure as well.
    const bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
    std::free(text);
    if (!written) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<BindingKeyboard> BindingKeyboard::create(WaylandConnection &connection)
{
    auto *seat = connection.bind<wl_seat>(wl_seat_interface, 1);
    auto *manager = connection.bind<zwp_virtual_keyboard_manager_v1>(zwp_virtual_keyboard_manager_v1_interface, 1);
    if (seat == nullptr || manager == nullptr) {
        return nullptr;
    }
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Null names ask xkbcommon for its default rules, model, layout, variant and options.
    xkb_keymap *keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The keymap holds its own reference to the context, so dropping this one here is enough.
    xkb_context_unref(context);
    unsigned size = 0;
    const int fd = keymap != nullptr ? keymapFile(keymap, size) : -1;
    if (fd < 0) {
        xkb_keymap_unref(keymap);
        return nullptr;
    }
    zwp_virtual_keyboard_v1 *keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    // Only the manager goes; the virtual keyboard it created lives on.
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    // libwayland duplicates the descriptor when the request is queued, so ours can be closed right
    // after.
    zwp_virtual_keyboard_v1_keymap(keyboard, keymapFormatXkbV1, fd, size);
    close(fd);
    // The roundtrip makes the compositor take the keymap before any key is sent.
    if (!connection.roundtrip()) {
        xkb_keymap_unref(keymap);
        return nullptr;
    }
    return std::unique_ptr<BindingKeyboard>(new BindingKeyboard(connection, seat, keyboard, keymap));
}

BindingKeyboard::BindingKeyboard(WaylandConnection &connection, wl_seat *seat, zwp_virtual_keyboard_v1 *keyboard,
                                 xkb_keymap *keymap)
    : m_connection(connection)
    , m_seat(seat)
    , m_keyboard(keyboard)
    , m_keymap(keymap)
{}

BindingKeyboard::~BindingKeyboard()
{
    zwp_virtual_keyboard_v1_destroy(m_keyboard);
    wl_seat_destroy(m_seat);
    // Sends the destroy requests now rather than leaving them queued on the connection.
    m_connection.flush();
    xkb_keymap_unref(m_keymap);
}

void BindingKeyboard::press(const QList<int> &keys)
{
    // press({29, 42, 23}) sends 29, 42, 23 down, then 23, 42, 29 up, with a single roundtrip at
    // the end.
    for (int key : keys) {
        send(key, true);
    }
    for (auto key = keys.crbegin(); key != keys.crend(); ++key) {
        send(*key, false);
    }
    m_connection.roundtrip();
}

void BindingKeyboard::send(int key, bool down)
{
    // The timestamp rises by one before each event, so the first key carries 1.
    zwp_virtual_keyboard_v1_key(m_keyboard, ++m_time, unsigned(key), down ? keyPressed : keyReleased);
    const char *modifier = key == leftControl ? XKB_MOD_NAME_CTRL : key == leftShift ? XKB_MOD_NAME_SHIFT : nullptr;
    if (modifier != nullptr) {
        // The bit comes from the keymap's index for the modifier: an index of 2 gives mask 4.
        const unsigned mask = 1u << xkb_keymap_mod_get_index(m_keymap, modifier);
        m_modifiers = down ? (m_modifiers | mask) : (m_modifiers & ~mask);
        // Only the depressed mask is set; latched, locked and the group stay zero.
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, m_modifiers, 0, 0, 0);
    }
}

// The tests' own keyboard in a Wayland session: one virtual keyboard kept for the life of this process, with the
// full "us" keymap of a real keyboard (GTK ignores shortcuts from a keyboard whose keymap holds only a few keys).
// A headless compositor's seat has no keyboard until one exists, and one that comes and goes per keystroke loses
// keys and moves the focus: start this once per session and keep it running.
//
// Commands on standard input, one a line, each answered "ok <command>" (or "error <command>") once the compositor
// has handled it:
//   combo ctrl+shift+i     one key with modifiers (ctrl, shift, alt, super), pressed and released
//   type some text         each character as its key, with Shift where the layout needs it
// Prints "ready" once the keyboard exists; exits 2 when the compositor offers no virtual keyboard.
#include "platform/linux/wayland/waylandconnection.h"
#include "protocols/virtual-keyboard-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// A key of the keymap as the protocol names it (an evdev code), and whether it needs Shift.
struct Key
{
    std::uint32_t code = 0;
    bool shifted = false;
};

class TestKeyboard
{
public:
    explicit TestKeyboard(WaylandConnection &connection)
        : m_connection(connection)
    {
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
        m_keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        m_clock.start();
    }
    ~TestKeyboard()
    {
        if (m_keyboard != nullptr) {
            zwp_virtual_keyboard_v1_destroy(m_keyboard);
            m_connection.roundtrip();
        }
        xkb_keymap_unref(m_keymap);
        xkb_context_unref(m_context);
    }
    TestKeyboard(const TestKeyboard &) = delete;
    TestKeyboard &operator=(const TestKeyboard &) = delete;

    bool create()
    {
        auto *seat = m_connection.bind<wl_seat>(wl_seat_interface, 1);
        auto *manager =
            m_connection.bind<zwp_virtual_keyboard_manager_v1>(zwp_virtual_keyboard_manager_v1_interface, 1);
        if (seat == nullptr || manager == nullptr || m_keymap == nullptr) {
            return false;
        }
        m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
        char *text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const std::size_t size = std::strlen(text) + 1;
        const int file = memfd_create("keymap", MFD_CLOEXEC);
        const bool written = file >= 0 && write(file, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (written) {
            zwp_virtual_keyboard_v1_keymap(m_keyboard, XKB_KEYMAP_FORMAT_TEXT_V1, file, size);
        }
        if (file >= 0) {
            close(file);
        }
        return written && m_connection.roundtrip();
    }

    // "ctrl+shift+i": the last part names the key, the ones before it the modifiers.
    bool combo(const std::string &spec)
    {
        std::uint32_t modifiers = 0;
        std::size_t start = 0;
        for (std::size_t plus = spec.find('+'); plus != std::string::npos; plus = spec.find('+', start)) {
            const std::optional<std::uint32_t> modifier = modifierMask(spec.substr(start, plus - start));
            if (!modifier) {
                return false;
            }
            modifiers |= *modifier;
            start = plus + 1;
        }
        const std::optional<Key> key =
            find(xkb_keysym_from_name(spec.substr(start).c_str(), XKB_KEYSYM_CASE_INSENSITIVE));
        return key && tap(key->code, modifiers);
    }

    bool type(const std::string &text)
    {
        for (const char character : text) {
            const std::optional<Key> key = find(xkb_utf32_to_keysym(static_cast<unsigned char>(character)));
            if (!key || !tap(key->code, key->shifted ? mask(XKB_MOD_NAME_SHIFT) : 0)) {
                return false;
            }
        }
        return true;
    }

private:
    std::uint32_t mask(const char *name) const
    {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap, name);
        return index == XKB_MOD_INVALID ? 0 : 1U << index;
    }

    std::optional<std::uint32_t> modifierMask(const std::string &name) const
    {
        if (name == "ctrl") {
            return mask(XKB_MOD_NAME_CTRL);
        }
        if (name == "shift") {
            return mask(XKB_MOD_NAME_SHIFT);
        }
        if (name == "alt") {
            return mask(XKB_MOD_NAME_ALT);
        }
        if (name == "super") {
            return mask(XKB_MOD_NAME_LOGO);
        }
        return std::nullopt;
    }

    // The key that gives `symbol` on its first or second (shifted) level of the first layout.
    std::optional<Key> find(xkb_keysym_t symbol) const
    {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(m_keymap); code <= xkb_keymap_max_keycode(m_keymap); ++code) {
            const xkb_level_index_t levels = std::min(xkb_keymap_num_levels_for_key(m_keymap, code, 0), 2U);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t *symbols = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, level, &symbols);
                for (int index = 0; index < count; ++index) {
                    if (symbols[index] == symbol) {
                        // The protocol numbers keys as evdev does, 8 below XKB's key codes.
                        return Key{code - 8, level == 1};
                    }
                }
            }
        }
        return std::nullopt;
    }

    bool tap(std::uint32_t code, std::uint32_t modifiers)
    {
        const auto now = static_cast<std::uint32_t>(m_clock.elapsed());
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, modifiers, 0, 0, 0);
        zwp_virtual_keyboard_v1_key(m_keyboard, now, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(m_keyboard, now, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, 0);
        return m_connection.roundtrip();
    }

    WaylandConnection &m_connection;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    QElapsedTimer m_clock;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::unique_ptr<WaylandConnection> connection = WaylandConnection::open();
    if (!connection) {
        std::fprintf(stderr, "testkeyboard: no Wayland compositor answers\n");
        return 1;
    }
    TestKeyboard keyboard(*connection);
    if (!keyboard.create()) {
        std::fprintf(stderr, "testkeyboard: the compositor offers no virtual keyboard\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
        const bool done = command == "combo" ? keyboard.combo(argument) : command == "type" && keyboard.type(argument);
        std::printf("%s %s\n", done ? "ok" : "error", line.c_str());
        std::fflush(stdout);
    }
    return 0;
}

// The tests' own keyboard in a Wayland session, kept for the life of this process. Where the compositor offers a
// virtual keyboard (wlroots), one with the full "us" keymap of a real keyboard (GTK ignores shortcuts from a keyboard
// whose keymap holds only a few keys); on KWin, KDE's fake-input, whose keys go through KWin's own keyboard and
// shortcuts (KWin offers it only to an executable its desktop entry grants it to).
// A headless compositor's seat has no keyboard until one exists, and one that comes and goes per keystroke loses
// keys and moves the focus: start this once per session and keep it running.
//
// Commands on standard input, one a line, each answered "ok <command>" (or "error <command>") once the compositor
// has handled it:
//   combo ctrl+shift+i     one key with modifiers (ctrl, shift, alt, super), pressed and released
//   type some text         each character as its key, with Shift where the layout needs it
// Prints "ready" once the keyboard exists; exits 2 when the compositor offers neither way.
#include "platform/linux/wayland/waylandconnection.h"
#include "protocols/fake-input-client-protocol.h"
#include "protocols/virtual-keyboard-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// A key of the keymap as the protocols name it (an evdev code), and whether it needs Shift.
struct Key
{
    std::uint32_t code = 0;
    bool shifted = false;
};

// A modifier by its name in a combination, its XKB name and the evdev code of its left key.
struct Modifier
{
    const char *name;
    const char *xkbName;
    std::uint32_t code;
};

constexpr Modifier modifiers[] = {
    {"ctrl", XKB_MOD_NAME_CTRL, KEY_LEFTCTRL},
    {"shift", XKB_MOD_NAME_SHIFT, KEY_LEFTSHIFT},
    {"alt", XKB_MOD_NAME_ALT, KEY_LEFTALT},
    {"super", XKB_MOD_NAME_LOGO, KEY_LEFTMETA},
};
constexpr std::size_t shiftIndex = 1;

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
        }
        if (m_fakeInput != nullptr) {
            org_kde_kwin_fake_input_destroy(m_fakeInput);
        }
        m_connection.roundtrip();
        xkb_keymap_unref(m_keymap);
        xkb_context_unref(m_context);
    }
    TestKeyboard(const TestKeyboard &) = delete;
    TestKeyboard &operator=(const TestKeyboard &) = delete;

    bool create()
    {
        if (m_keymap == nullptr) {
            return false;
        }
        if (m_connection.offers(zwp_virtual_keyboard_manager_v1_interface)) {
            return createVirtualKeyboard();
        }
        if (m_connection.offers(org_kde_kwin_fake_input_interface)) {
            m_fakeInput = m_connection.bind<org_kde_kwin_fake_input>(org_kde_kwin_fake_input_interface, 4);
            org_kde_kwin_fake_input_authenticate(m_fakeInput, "wayland-test-keyboard", "the tests' keyboard");
            return m_connection.roundtrip();
        }
        return false;
    }

    // "ctrl+shift+i": the last part names the key, the ones before it the modifiers.
    bool combo(const std::string &spec)
    {
        std::vector<const Modifier *> held;
        std::size_t start = 0;
        for (std::size_t plus = spec.find('+'); plus != std::string::npos; plus = spec.find('+', start)) {
            const std::string name = spec.substr(start, plus - start);
            const auto *modifier = std::find_if(std::begin(modifiers), std::end(modifiers),
                                                [&](const Modifier &candidate) { return name == candidate.name; });
            if (modifier == std::end(modifiers)) {
                return false;
            }
            held.push_back(modifier);
            start = plus + 1;
        }
        const std::optional<Key> key =
            find(xkb_keysym_from_name(spec.substr(start).c_str(), XKB_KEYSYM_CASE_INSENSITIVE));
        return key && tap(key->code, held);
    }

    bool type(const std::string &text)
    {
        for (const char character : text) {
            const std::optional<Key> key = find(xkb_utf32_to_keysym(static_cast<unsigned char>(character)));
            if (!key) {
                return false;
            }
            std::vector<const Modifier *> held;
            if (key->shifted) {
                held.push_back(&modifiers[shiftIndex]);
            }
            if (!tap(key->code, held)) {
                return false;
            }
        }
        return true;
    }

private:
    bool createVirtualKeyboard()
    {
        auto *seat = m_connection.bind<wl_seat>(wl_seat_interface, 1);
        auto *manager =
            m_connection.bind<zwp_virtual_keyboard_manager_v1>(zwp_virtual_keyboard_manager_v1_interface, 1);
        if (seat == nullptr || manager == nullptr) {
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
                        // The protocols number keys as evdev does, 8 below XKB's key codes.
                        return Key{code - 8, level == 1};
                    }
                }
            }
        }
        return std::nullopt;
    }

    // A virtual keyboard states its modifiers itself; fake-input presses their keys, which KWin tracks as it does a
    // real keyboard's.
    bool tap(std::uint32_t code, const std::vector<const Modifier *> &held)
    {
        if (m_fakeInput != nullptr) {
            for (const Modifier *modifier : held) {
                org_kde_kwin_fake_input_keyboard_key(m_fakeInput, modifier->code, WL_KEYBOARD_KEY_STATE_PRESSED);
            }
            org_kde_kwin_fake_input_keyboard_key(m_fakeInput, code, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(m_fakeInput, code, WL_KEYBOARD_KEY_STATE_RELEASED);
            for (auto modifier = held.crbegin(); modifier != held.crend(); ++modifier) {
                org_kde_kwin_fake_input_keyboard_key(m_fakeInput, (*modifier)->code, WL_KEYBOARD_KEY_STATE_RELEASED);
            }
            return m_connection.roundtrip();
        }
        std::uint32_t mask = 0;
        for (const Modifier *modifier : held) {
            const xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap, modifier->xkbName);
            mask |= index == XKB_MOD_INVALID ? 0 : 1U << index;
        }
        const auto now = static_cast<std::uint32_t>(m_clock.elapsed());
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, mask, 0, 0, 0);
        zwp_virtual_keyboard_v1_key(m_keyboard, now, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(m_keyboard, now, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, 0);
        return m_connection.roundtrip();
    }

    WaylandConnection &m_connection;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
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
        std::fprintf(stderr, "testkeyboard: the compositor offers neither a virtual keyboard nor fake-input\n");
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

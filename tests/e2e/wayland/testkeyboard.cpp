#include "testkeyboard.h"

#include "platform/linux/wayland/waylandconnection.h"
#include "protocols/virtual-keyboard-unstable-v1-client-protocol.h"

#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// The default layout's keymap as text (the rules, model and layout xkbcommon picks from the environment).
std::unique_ptr<char, decltype(&std::free)> defaultKeymap()
{
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                       &xkb_context_unref);
    if (!context) {
        return {nullptr, &std::free};
    }
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref);
    if (!keymap) {
        return {nullptr, &std::free};
    }
    return {xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free};
}

} // namespace

TestKeyboard::TestKeyboard(WaylandConnection &connection)
    : m_connection(connection)
    , m_seat(connection.bind<wl_seat>(wl_seat_interface, 1))
    , m_manager(connection.bind<zwp_virtual_keyboard_manager_v1>(zwp_virtual_keyboard_manager_v1_interface, 1))
{
    const auto keymap = defaultKeymap();
    if (m_seat == nullptr || m_manager == nullptr || !keymap) {
        return;
    }
    const std::size_t size = std::strlen(keymap.get()) + 1;
    const int fd = ::memfd_create("test-keymap", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, keymap.get(), size) != ssize_t(size)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_manager, m_seat);
    zwp_virtual_keyboard_v1_keymap(m_keyboard, XKB_KEYMAP_FORMAT_TEXT_V1, fd, std::uint32_t(size));
    ::close(fd);
    m_ready = m_connection.roundtrip();
}

TestKeyboard::~TestKeyboard()
{
    if (m_keyboard != nullptr) {
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    }
    if (m_manager != nullptr) {
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_manager));
    }
    if (m_seat != nullptr) {
        wl_seat_destroy(m_seat);
    }
    m_connection.flush();
}

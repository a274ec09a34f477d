#include "platform/linux/wayland/waylandseatkeymap.h"

#include "platform/linux/wayland/keyboardlayoutnames.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "runtime/logger.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

const QString component = QStringLiteral("WaylandKeyboard");

// Up to version 5: the keyboard's keymap, focus, keys, modifiers and repeat events, and the release requests.
constexpr std::uint32_t seatVersion = 5;

} // namespace

std::unique_ptr<WaylandSeatKeymap> WaylandSeatKeymap::create(WaylandConnection &connection)
{
    auto *seat = connection.bind<wl_seat>(wl_seat_interface, seatVersion);
    if (!seat) {
        return nullptr;
    }
    std::unique_ptr<WaylandSeatKeymap> seatKeymap(new WaylandSeatKeymap(connection, seat));
    // The first round trip brings the seat's capabilities, the second the keymap of its keyboard.
    connection.roundtrip();
    if (seatKeymap->m_keyboard) {
        connection.roundtrip();
    }
    return seatKeymap;
}

WaylandSeatKeymap::WaylandSeatKeymap(WaylandConnection &connection, wl_seat *seat)
    : m_connection(connection)
    , m_seat(seat)
{
    static const wl_seat_listener seatListener = {&capabilities, &name};
    wl_seat_add_listener(m_seat, &seatListener, this);
}

WaylandSeatKeymap::~WaylandSeatKeymap()
{
    releaseKeyboard();
    if (wl_seat_get_version(m_seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
        wl_seat_release(m_seat);
    } else {
        wl_seat_destroy(m_seat);
    }
    m_connection.flush();
}

// Older seats have no release request: their keyboard is only forgotten.
void WaylandSeatKeymap::releaseKeyboard()
{
    if (!m_keyboard) {
        return;
    }
    if (wl_keyboard_get_version(m_keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
        wl_keyboard_release(m_keyboard);
    } else {
        wl_keyboard_destroy(m_keyboard);
    }
    m_keyboard = nullptr;
}

const XkbKeymap *WaylandSeatKeymap::keymap()
{
    if (!m_keymapText.isEmpty() && m_keymapText != m_compiledText) {
        m_compiledText = m_keymapText;
        if (std::optional<XkbKeymap> announced = XkbKeymap::fromText(m_keymapText)) {
            m_keymap = std::move(announced);
        } else {
            Log::line(component, QStringLiteral("The compositor's keymap does not compile; keeping the previous one"));
        }
    }
    if (!m_keymap) {
        const KeyboardLayoutNames names = KeyboardLayoutNames::configured(QProcessEnvironment::systemEnvironment());
        m_keymap = XkbKeymap::fromNames(names);
        if (!m_keymap) {
            Log::line(component,
                      QStringLiteral("The configured layout %1 does not compile; using us").arg(names.layout));
            m_keymap = XkbKeymap::fromNames({{}, QStringLiteral("us"), {}, {}});
        }
    }
    return m_keymap ? &*m_keymap : nullptr;
}

void WaylandSeatKeymap::capabilities(void *data, wl_seat *seat, std::uint32_t capabilities)
{
    auto *self = static_cast<WaylandSeatKeymap *>(data);
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasKeyboard && !self->m_keyboard) {
        static const wl_keyboard_listener keyboardListener = {&keymap, &enter, &leave, &key, &modifiers, &repeatInfo};
        self->m_keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->m_keyboard, &keyboardListener, self);
    } else if (!hasKeyboard) {
        self->releaseKeyboard();
    }
}

void WaylandSeatKeymap::name(void * /*data*/, wl_seat * /*seat*/, const char * /*name*/) {}

void WaylandSeatKeymap::keymap(void *data, wl_keyboard * /*keyboard*/, std::uint32_t format, std::int32_t fd,
                               std::uint32_t size)
{
    auto *self = static_cast<WaylandSeatKeymap *>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void *mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            Log::line(component, QStringLiteral("The compositor's keymap could not be read"));
        } else {
            // The text ends with a NUL that is not part of it.
            const auto *text = static_cast<const char *>(mapped);
            self->m_keymapText = QByteArray(text, qsizetype(qstrnlen(text, size)));
            munmap(mapped, size);
        }
    }
    close(fd);
}

void WaylandSeatKeymap::enter(void * /*data*/, wl_keyboard * /*keyboard*/, std::uint32_t /*serial*/,
                              wl_surface * /*surface*/, wl_array * /*keys*/)
{}

void WaylandSeatKeymap::leave(void * /*data*/, wl_keyboard * /*keyboard*/, std::uint32_t /*serial*/,
                              wl_surface * /*surface*/)
{}

void WaylandSeatKeymap::key(void * /*data*/, wl_keyboard * /*keyboard*/, std::uint32_t /*serial*/,
                            std::uint32_t /*time*/, std::uint32_t /*key*/, std::uint32_t /*state*/)
{}

void WaylandSeatKeymap::modifiers(void *data, wl_keyboard * /*keyboard*/, std::uint32_t /*serial*/,
                                  std::uint32_t /*depressed*/, std::uint32_t /*latched*/, std::uint32_t /*locked*/,
                                  std::uint32_t group)
{
    static_cast<WaylandSeatKeymap *>(data)->m_activeGroup = group;
}

void WaylandSeatKeymap::repeatInfo(void * /*data*/, wl_keyboard * /*keyboard*/, std::int32_t /*rate*/,
                                   std::int32_t /*delay*/)
{}

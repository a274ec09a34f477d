#include "platform/linux/wayland/kdefakeinputkeyboard.h"

#include "platform/linux/macvirtualkeys.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "platform/linux/wayland/waylandseatkeymap.h"
#include "protocols/fake-input-client-protocol.h"
#include "runtime/logger.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

const QString component = QStringLiteral("KdeFakeInput");

// Version 4 sends keyboard keys.
constexpr std::uint32_t fakeInputVersion = 4;

struct ModifierKey
{
    quint64 flag; // the program's modifier flag the key stands for; 0: never part of a combination
    quint32 keysym;
};

// The left key of each modifier is pressed for a combination; every one of them is released before it.
constexpr ModifierKey modifierKeys[] = {
    {MacVirtualKeys::commandMask, XKB_KEY_Control_L},
    {MacVirtualKeys::shiftMask, XKB_KEY_Shift_L},
    {MacVirtualKeys::optionMask, XKB_KEY_Alt_L},
    {0, XKB_KEY_Control_R},
    {0, XKB_KEY_Shift_R},
    {0, XKB_KEY_Alt_R},
    {0, XKB_KEY_ISO_Level3_Shift},
    {0, XKB_KEY_Super_L},
    {0, XKB_KEY_Super_R},
};

// Control stands for Command on Linux: either flag presses Control.
quint64 normalized(quint64 flags)
{
    if (flags & MacVirtualKeys::controlMask) {
        flags |= MacVirtualKeys::commandMask;
    }
    return flags;
}

} // namespace

std::unique_ptr<KdeFakeInputKeyboard> KdeFakeInputKeyboard::create(WaylandConnection &connection)
{
    if (!connection.offers(org_kde_kwin_fake_input_interface)) {
        return nullptr;
    }
    std::unique_ptr<WaylandSeatKeymap> seat = WaylandSeatKeymap::create(connection);
    if (!seat) {
        return nullptr;
    }
    auto *fakeInput = connection.bind<org_kde_kwin_fake_input>(org_kde_kwin_fake_input_interface, fakeInputVersion);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(fakeInput)) <
        ORG_KDE_KWIN_FAKE_INPUT_KEYBOARD_KEY_SINCE_VERSION) {
        Log::line(component, QStringLiteral("The compositor's fake-input is too old to send keys"));
        org_kde_kwin_fake_input_destroy(fakeInput);
        return nullptr;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "Lumora Prompt",
                                         "Pastes the improved text into the window you were typing in");
    std::unique_ptr<KdeFakeInputKeyboard> keyboard(new KdeFakeInputKeyboard(connection, std::move(seat), fakeInput));
    connection.roundtrip();
    return keyboard;
}

KdeFakeInputKeyboard::KdeFakeInputKeyboard(WaylandConnection &connection, std::unique_ptr<WaylandSeatKeymap> seat,
                                           org_kde_kwin_fake_input *fakeInput)
    : m_connection(connection)
    , m_seat(std::move(seat))
    , m_fakeInput(fakeInput)
{}

KdeFakeInputKeyboard::~KdeFakeInputKeyboard()
{
    org_kde_kwin_fake_input_destroy(m_fakeInput);
    m_connection.flush();
}

QCoro::Task<bool> KdeFakeInputKeyboard::postKeystroke(int keyCode, quint64 flags)
{
    if (m_connection.isBroken()) {
        Log::line(component, QStringLiteral("No connection to the compositor; keystroke not posted"));
        co_return false;
    }
    const std::optional<quint32> keysym = MacVirtualKeys::keysym(keyCode);
    const XkbKeymap *keymap = m_seat->keymap();
    const std::optional<XkbKeymap::Key> key = keysym && keymap ? keymap->find(*keysym, 0) : std::nullopt;
    if (!key) {
        Log::line(component, QStringLiteral("The keymap has no key for key code %1").arg(keyCode));
        co_return false;
    }
    flags = normalized(flags);
    QList<quint32> pressed;
    for (const ModifierKey &modifier : modifierKeys) {
        const std::optional<XkbKeymap::Key> modifierKey = keymap->find(modifier.keysym, 0);
        if (!modifierKey) {
            continue;
        }
        if (modifier.flag != 0 && (flags & modifier.flag)) {
            pressed.append(modifierKey->eventCode);
        } else {
            send(modifierKey->eventCode, false);
        }
    }
    for (quint32 code : std::as_const(pressed)) {
        send(code, true);
    }
    send(key->eventCode, true);
    send(key->eventCode, false);
    for (auto code = pressed.crbegin(); code != pressed.crend(); ++code) {
        send(*code, false);
    }
    m_connection.flush();
    co_return !m_connection.isBroken();
}

void KdeFakeInputKeyboard::send(quint32 eventCode, bool pressed)
{
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, eventCode,
                                         pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

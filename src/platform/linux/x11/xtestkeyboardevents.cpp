#include "platform/linux/x11/xtestkeyboardevents.h"

#include "platform/linux/macvirtualkeys.h"
#include "platform/linux/x11/x11keyboardlayout.h"
#include "platform/linux/x11/xcbreply.h"
#include "runtime/logger.h"
#include "runtime/scheduler.h"

#include <QDateTime>

#include <X11/keysym.h>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

const QString component = QStringLiteral("XTestKeyboardEvents");

bool isLockKey(quint32 keysym)
{
    return keysym == XK_Caps_Lock || keysym == XK_Num_Lock || keysym == XK_Scroll_Lock || keysym == XK_Shift_Lock;
}

bool usable(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection)) {
        return false;
    }
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection, &xcb_test_id);
    return xtest && xtest->present;
}

// Posts the events in order and waits until the server has handled them. False when one was refused.
bool fakeKeys(xcb_connection_t *connection, const std::vector<std::pair<quint8, bool>> &events)
{
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(events.size());
    for (const auto &[keycode, press] : events) {
        cookies.push_back(xcb_test_fake_input_checked(connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode,
                                                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0));
    }
    bool ok = true;
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie)); error) {
            Log::line(component, QStringLiteral("XTest refused a key event, X error %1").arg(error->error_code));
            ok = false;
        }
    }
    return ok && !xcb_connection_has_error(connection);
}

} // namespace

XTestKeyboardEvents::XTestKeyboardEvents(xcb_connection_t *connection, Scheduler &scheduler)
    : m_connection(connection)
    , m_scheduler(scheduler)
    , m_layouts(connection)
{}

XTestKeyboardEvents::~XTestKeyboardEvents() = default;

QCoro::Task<bool> XTestKeyboardEvents::postKeystroke(int keyCode, quint64 flags)
{
    if (!usable(m_connection)) {
        Log::line(component, QStringLiteral("No X connection with the XTest extension; keystroke not posted"));
        co_return false;
    }
    const std::optional<quint32> keysym = MacVirtualKeys::keysym(keyCode);
    if (!keysym) {
        Log::line(component, QStringLiteral("No X key for key code %1").arg(keyCode));
        co_return false;
    }

    // The keys of the active group: with a second layout active, the key that gives C in the first one may give
    // another letter.
    // The keys down are asked first, so their answer comes in the same wait as the layout's.
    const xcb_query_keymap_cookie_t keysDown = xcb_query_keymap(m_connection);
    X11KeyboardLayout layout = m_layouts.current();
    const QDateTime start = m_scheduler.now();
    QList<quint8> held = heldKeys(keysDown, layout);
    const bool waited = !held.isEmpty();
    while (!held.isEmpty() && start.msecsTo(m_scheduler.now()) < qint64(releaseWaitSeconds * 1000)) {
        QCoro::Task<> pause = m_scheduler.sleep(pollSeconds);
        co_await std::move(pause);
        held = heldKeys(xcb_query_keymap(m_connection), layout);
    }
    if (!held.isEmpty()) {
        Log::line(component, QStringLiteral("Keys still held after %1 s; releasing %2 of them virtually")
                                 .arg(releaseWaitSeconds)
                                 .arg(held.size()));
        if (!releaseKeys(held)) {
            co_return false;
        }
    }
    if (waited) {
        layout = m_layouts.current(); // the layout may have been switched while the keys were held
    }
    const quint8 key = layout.keycodeFor(*keysym);
    if (key == 0) {
        Log::line(component, QStringLiteral("The keyboard map has no key for key code %1").arg(keyCode));
        co_return false;
    }
    const quint16 modifiers = MacVirtualKeys::x11Modifiers(flags);
    QList<quint8> modifierKeys;
    const std::pair<quint16, xcb_keysym_t> modifierSymbols[] = {
        {XCB_MOD_MASK_CONTROL, XK_Control_L}, {XCB_MOD_MASK_SHIFT, XK_Shift_L}, {XCB_MOD_MASK_1, XK_Alt_L}};
    for (const auto &[mask, modifierSymbol] : modifierSymbols) {
        if (modifiers & mask) {
            const quint8 code = layout.keycodeFor(modifierSymbol);
            if (code == 0) {
                Log::line(component, QStringLiteral("The keyboard map has no key for modifier 0x%1").arg(mask, 0, 16));
                co_return false;
            }
            modifierKeys.append(code);
        }
    }
    co_return sendKeys(modifierKeys, key);
}

QList<quint8> XTestKeyboardEvents::heldKeys(xcb_query_keymap_cookie_t asked, const X11KeyboardLayout &layout) const
{
    QList<quint8> held;
    const XcbReply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(m_connection, asked, nullptr));
    if (!keymap) {
        return held;
    }
    for (int code = 8; code < 256; ++code) {
        if (!(keymap->keys[code / 8] & (1 << (code % 8)))) {
            continue;
        }
        if (isLockKey(layout.baseKeysym(quint8(code)))) {
            continue;
        }
        held.append(quint8(code));
    }
    return held;
}

bool XTestKeyboardEvents::sendKeys(const QList<quint8> &pressed, quint8 key) const
{
    std::vector<std::pair<quint8, bool>> events;
    for (quint8 modifier : pressed) {
        events.emplace_back(modifier, true);
    }
    events.emplace_back(key, true);
    events.emplace_back(key, false);
    for (auto it = pressed.crbegin(); it != pressed.crend(); ++it) {
        events.emplace_back(*it, false);
    }
    return fakeKeys(m_connection, events);
}

bool XTestKeyboardEvents::releaseKeys(const QList<quint8> &keys) const
{
    std::vector<std::pair<quint8, bool>> events;
    for (quint8 code : keys) {
        events.emplace_back(code, false);
    }
    return fakeKeys(m_connection, events);
}

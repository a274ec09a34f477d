#pragma once

#include "platform/keyboardevents.h"
#include "platform/linux/x11/x11keyboardlayoutcache.h"

#include <QList>

#include <xcb/xcb.h>

class Scheduler;

// Synthetic keystrokes through the XTest extension, delivered to whichever window has the X input focus.
//
// Before posting it waits, polling the server's key state every `pollSeconds` through the scheduler, until no key is
// held any more (lock keys aside): modifiers still held from the shortcut would turn Ctrl+C into Ctrl+Shift+C, and
// the shortcut's own key keeps the keyboard grabbed by the shortcut's owner until it is released. After
// `releaseWaitSeconds` it releases the keys still down virtually. Then it presses the translated modifiers, presses
// and releases the key, and releases the modifiers again. The keys are those of the active group in the keyboard
// map, which is read once and again after the server announces a change.
class XTestKeyboardEvents : public KeyboardEvents
{
public:
    static constexpr double pollSeconds = 0.025;
    static constexpr double releaseWaitSeconds = 2.0;

    // `connection` is an open X connection (the application's own); null makes every post fail.
    XTestKeyboardEvents(xcb_connection_t *connection, Scheduler &scheduler);
    ~XTestKeyboardEvents() override;

    QCoro::Task<bool> postKeystroke(int keyCode, quint64 flags) override;

private:
    // Key codes of the keys that were down when `asked` was sent, lock keys (as `layout` names them) excluded; empty
    // also when the state cannot be read.
    QList<quint8> heldKeys(xcb_query_keymap_cookie_t asked, const X11KeyboardLayout &layout) const;
    bool sendKeys(const QList<quint8> &pressed, quint8 key) const;
    bool releaseKeys(const QList<quint8> &keys) const;

    xcb_connection_t *m_connection;
    Scheduler &m_scheduler;
    X11KeyboardLayoutCache m_layouts;
};

#pragma once

#include "platform/keyboardevents.h"

#include <QList>

#include <memory>

class WaylandConnection;
class WaylandSeatKeymap;
class XkbKeymap;
struct org_kde_kwin_fake_input;

// Synthetic keystrokes on KWin through its fake-input protocol (org_kde_kwin_fake_input). KWin offers it only to a
// program whose desktop entry grants it (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input, with Exec the program's
// absolute path); the program authenticates once and then sends key presses and releases by their Linux input event
// codes, looked up in the seat's keymap (WaylandSeatKeymap).
//
// Held modifiers: KWin runs every keyboard, real or fake, through one modifier state, and the program cannot read
// which keys the user still holds. Before the combination it sends a release of every modifier key the combination
// does not use (a release of a key that is up changes nothing), so a modifier still held from the shortcut does not
// mix in; the real key's own release later changes nothing either.
class KdeFakeInputKeyboard : public KeyboardEvents
{
public:
    // Binds fake-input and authenticates; blocks on the compositor, so only at start-up. Null when the compositor
    // does not offer fake-input to this program or has no seat. `connection` must outlive the result.
    static std::unique_ptr<KdeFakeInputKeyboard> create(WaylandConnection &connection);
    ~KdeFakeInputKeyboard() override;

    QCoro::Task<bool> postKeystroke(int keyCode, quint64 flags) override;

private:
    KdeFakeInputKeyboard(WaylandConnection &connection, std::unique_ptr<WaylandSeatKeymap> seat,
                         org_kde_kwin_fake_input *fakeInput);
    void send(quint32 eventCode, bool pressed);

    WaylandConnection &m_connection;
    std::unique_ptr<WaylandSeatKeymap> m_seat;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
};

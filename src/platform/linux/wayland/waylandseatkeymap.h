#pragma once

#include "platform/linux/wayland/xkbkeymap.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>

class WaylandConnection;
struct wl_array;
struct wl_keyboard;
struct wl_seat;
struct wl_surface;

// The compositor's seat and the keymap of its keyboard. The compositor sends every client the keymap of the keyboard
// the user typed on last (a real one, or a virtual one of another client), whether or not the client has the focus;
// the active layout group only reaches the client with the focus. While the seat has no keyboard, the keymap is that
// of the layout the user configured (KeyboardLayoutNames), or "us".
class WaylandSeatKeymap
{
public:
    // Binds the seat and, when it has a keyboard, waits for that keyboard's keymap: it blocks on the compositor, so
    // only at start-up. Null when the compositor has no seat. `connection` must outlive the result.
    static std::unique_ptr<WaylandSeatKeymap> create(WaylandConnection &connection);
    ~WaylandSeatKeymap();
    WaylandSeatKeymap(const WaylandSeatKeymap &) = delete;
    WaylandSeatKeymap &operator=(const WaylandSeatKeymap &) = delete;

    wl_seat *seat() const { return m_seat; }
    // The keymap the compositor sent last, else the configured one; null only when neither compiles.
    const XkbKeymap *keymap();
    // The layout group last reported active to this client; 0 before any report.
    quint32 activeGroup() const { return m_activeGroup; }

private:
    WaylandSeatKeymap(WaylandConnection &connection, wl_seat *seat);
    void releaseKeyboard();
    static void capabilities(void *data, wl_seat *seat, std::uint32_t capabilities);
    static void name(void *data, wl_seat *seat, const char *name);
    static void keymap(void *data, wl_keyboard *keyboard, std::uint32_t format, std::int32_t fd, std::uint32_t size);
    static void enter(void *data, wl_keyboard *keyboard, std::uint32_t serial, wl_surface *surface, wl_array *keys);
    static void leave(void *data, wl_keyboard *keyboard, std::uint32_t serial, wl_surface *surface);
    static void key(void *data, wl_keyboard *keyboard, std::uint32_t serial, std::uint32_t time, std::uint32_t key,
                    std::uint32_t state);
    static void modifiers(void *data, wl_keyboard *keyboard, std::uint32_t serial, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    static void repeatInfo(void *data, wl_keyboard *keyboard, std::int32_t rate, std::int32_t delay);

    WaylandConnection &m_connection;
    wl_seat *m_seat = nullptr;
    wl_keyboard *m_keyboard = nullptr;
    QByteArray m_keymapText;
    QByteArray m_compiledText;
    std::optional<XkbKeymap> m_keymap;
    quint32 m_activeGroup = 0;
};

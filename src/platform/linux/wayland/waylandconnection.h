#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <cstdint>
#include <memory>

struct wl_display;
struct wl_interface;
struct wl_registry;
class QSocketNotifier;

// The program's own connection to the Wayland compositor, beside the toolkit's: the clipboard, keystroke and
// overlay services speak protocols the toolkit does not, and they work whether the toolkit runs on Wayland or on
// XWayland. Events are read and dispatched on the main thread as they arrive; requests are sent before the main
// loop waits.
class WaylandConnection : public QObject
{
    Q_OBJECT

public:
    // One global object the compositor offers.
    struct Global
    {
        std::uint32_t name = 0;
        QByteArray interface;
        std::uint32_t version = 0;
    };

    // Connects to `socket` (a name in $XDG_RUNTIME_DIR or an absolute path; empty: $WAYLAND_DISPLAY, then
    // "wayland-0") and learns the globals the compositor offers. None when no compositor answers.
    static std::unique_ptr<WaylandConnection> open(const QByteArray &socket = {});

    ~WaylandConnection() override;
    WaylandConnection(const WaylandConnection &) = delete;
    WaylandConnection &operator=(const WaylandConnection &) = delete;

    wl_display *display() const { return m_display; }
    const QList<Global> &globals() const { return m_globals; }
    bool offers(const wl_interface &interface) const;

    // Binds the global of `interface` at the lower of its offered version and `maxVersion`; null when the
    // compositor does not offer it.
    void *bind(const wl_interface &interface, std::uint32_t maxVersion) const;
    template <typename Proxy>
    Proxy *bind(const wl_interface &interface, std::uint32_t maxVersion) const
    {
        return static_cast<Proxy *>(bind(interface, maxVersion));
    }

    // Sends the requests made so far without waiting.
    void flush();
    // Waits until the compositor has handled every request made so far, dispatching the events that arrive
    // meanwhile. It blocks the calling thread: only for start-up and tests. False when the connection broke.
    bool roundtrip();
    // Whether the compositor closed the connection or reported a protocol error.
    bool isBroken() const;
    // A number that grows with each call. Listeners of different objects take one as their event arrives; since
    // events are dispatched in the order they arrived, the numbers tell which of two events came first.
    std::uint64_t nextEventOrder() { return ++m_eventOrder; }

Q_SIGNALS:
    // The compositor closed the connection or reported a protocol error; every object made on it is dead.
    void broken();

private:
    explicit WaylandConnection(wl_display *display);
    void readEvents();
    void dispatchPending();
    void checkBroken();
    static void globalAdded(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
                            std::uint32_t version);
    static void globalRemoved(void *data, wl_registry *registry, std::uint32_t name);

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    QList<Global> m_globals;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_broken = false;
    std::uint64_t m_eventOrder = 0;
};

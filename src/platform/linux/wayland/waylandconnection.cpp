/*
 * Owns the client connection to the Wayland compositor and runs it on Qt's main loop: a socket
 * notifier reads incoming events, and queued events are dispatched and requests flushed before the
 * loop sleeps. The registry listener keeps m_globals in step with the compositor's globals, which
 * offers and bind search. A call that finds a display error marks the connection broken once and
 * emits `broken`. After that, reads, dispatches, flushes and round trips do nothing.
 */
#include "platform/linux/wayland/waylandconnection.h"

#include "runtime/logger.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <algorithm>
#include <cstring>
#include <wayland-client.h>

std::unique_ptr<WaylandConnection> WaylandConnection::open(const QByteArray &socket)
{
    // An empty name lets libwayland take the socket from WAYLAND_DISPLAY.
    wl_display *display = wl_display_connect(socket.isEmpty() ? nullptr : socket.constData());
    if (display == nullptr) {
        return nullptr;
    }
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
    // The round trip delivers the initial globals before `open` returns; on failure, the
    // unique_ptr's deletion disconnects.
    if (!connection->roundtrip()) {
        return nullptr;
    }
    return connection;
}

WaylandConnection::WaylandConnection(wl_display *display)
    : m_display(display)
    , m_registry(wl_display_get_registry(display))
    , m_notifier(std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read))
{
    static const wl_registry_listener registryListener = {&globalAdded, &globalRemoved};
    wl_registry_add_listener(m_registry, &registryListener, this);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &WaylandConnection::readEvents);
    // Requests made on this turn of the main loop, and events that a round trip left queued, are handled before
    // the loop goes to sleep.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            dispatchPending();
            flush();
        });
    }
}

WaylandConnection::~WaylandConnection()
{
    m_notifier.reset();
    wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

bool WaylandConnection::offers(const wl_interface &interface) const
{
    return std::any_of(m_globals.begin(), m_globals.end(),
                       [&interface](const Global &global) { return global.interface == interface.name; });
}

void *WaylandConnection::bind(const wl_interface &interface, std::uint32_t maxVersion) const
{
    for (const Global &global : m_globals) {
        if (global.interface == interface.name) {
            // Binds the first match at the lower of the two versions; offered 6 with a maximum of
            // 4 gives 4.
            return wl_registry_bind(m_registry, global.name, &interface, std::min(global.version, maxVersion));
        }
    }
    return nullptr;
}

void WaylandConnection::flush()
{
    if (!m_broken) {
        wl_display_flush(m_display);
        // A flush that only fills the socket sets no display error, so it does not count as
        // broken.
        checkBroken();
    }
}

bool WaylandConnection::roundtrip()
{
    if (!m_broken && wl_display_roundtrip(m_display) < 0) {
        checkBroken();
    }
    return !m_broken;
}

bool WaylandConnection::isBroken() const
{
    return m_broken;
}

// The socket has data: read it without blocking and run the listeners of what arrived.
void WaylandConnection::readEvents()
{
    if (m_broken) {
        return;
    }
    // prepare_read fails while events are still queued; dispatching them first lets this thread
    // take the read.
    while (wl_display_prepare_read(m_display) != 0) {
        wl_display_dispatch_pending(m_display);
    }
    if (wl_display_read_events(m_display) < 0) {
        checkBroken();
        return;
    }
    dispatchPending();
}

void WaylandConnection::dispatchPending()
{
    if (!m_broken && wl_display_dispatch_pending(m_display) < 0) {
        checkBroken();
    }
}

void WaylandConnection::checkBroken()
{
    // Only a display error breaks the connection, and the flag makes `broken` fire once.
    if (m_broken || wl_display_get_error(m_display) == 0) {
        return;
    }
    m_broken = true;
    m_notifier->setEnabled(false);
    Log::line(u"Wayland", QStringLiteral("The connection to the compositor broke: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(wl_display_get_error(m_display)))));
    Q_EMIT broken();
}

void WaylandConnection::globalAdded(void *data, wl_registry * /*registry*/, std::uint32_t name, const char *interface,
                                    std::uint32_t version)
{
    static_cast<WaylandConnection *>(data)->m_globals.append({name, QByteArray(interface), version});
}

void WaylandConnection::globalRemoved(void *data, wl_registry * /*registry*/, std::uint32_t name)
{
    // Removes the global by its name, so that offers and bind stop finding it.
    static_cast<WaylandConnection *>(data)->m_globals.removeIf(
        [name](const Global &global) { return global.name == name; });
}

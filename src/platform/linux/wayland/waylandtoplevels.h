#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class PlasmaWindows;
class WaylandConnection;
struct wl_array;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

// The session's top-level windows as the compositor lists them to task bars (wlroots' foreign-toplevel management,
// or KDE Plasma's window management where KWin grants it): which one is activated, its app id, and when it became
// activated, as an order number comparable with other events of the same connection
// (WaylandConnection::nextEventOrder).
class WaylandToplevels : public QObject
{
    Q_OBJECT

public:
    struct Activated
    {
        QString appId;
        std::uint64_t activatedOrder = 0;
    };

    // `connection` must outlive this object.
    explicit WaylandToplevels(WaylandConnection &connection, QObject *parent = nullptr);
    ~WaylandToplevels() override;

    // Whether the compositor lists its top-level windows.
    bool isAvailable() const { return m_manager != nullptr || m_plasmaWindows != nullptr; }
    // The activated top-level window (the most recently activated one, should the compositor report several); none
    // when no window is activated or the list is not available.
    std::optional<Activated> activated() const;

    // What a list reports about one window, named by the list's own object for it.
    void noteAppId(const void *window, const QString &appId);
    void noteActivated(const void *window, bool activated);
    void forget(const void *window);

private:
    struct Toplevel
    {
        QString appId;
        bool activated = false;
        std::uint64_t activatedOrder = 0;
    };

    static void toplevelAdded(void *data, zwlr_foreign_toplevel_manager_v1 *manager,
                              zwlr_foreign_toplevel_handle_v1 *handle);
    static void managerFinished(void *data, zwlr_foreign_toplevel_manager_v1 *manager);
    static void appIdChanged(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *appId);
    static void stateChanged(void *data, zwlr_foreign_toplevel_handle_v1 *handle, wl_array *state);
    static void closed(void *data, zwlr_foreign_toplevel_handle_v1 *handle);

    WaylandConnection &m_connection;
    zwlr_foreign_toplevel_manager_v1 *m_manager = nullptr;
    std::unique_ptr<PlasmaWindows> m_plasmaWindows;
    QHash<const void *, Toplevel> m_toplevels;
    QList<zwlr_foreign_toplevel_handle_v1 *> m_handles;
};

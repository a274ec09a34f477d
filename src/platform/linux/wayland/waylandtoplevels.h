#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class WaylandConnection;
struct wl_array;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

// The session's top-level windows as the compositor lists them to task bars (foreign-toplevel management): which
// one is activated, its app id, and when it became activated, as an order number comparable with other events of
// the same connection (WaylandConnection::nextEventOrder).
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
    bool isAvailable() const { return m_manager != nullptr; }
    // The activated top-level window (the most recently activated one, should the compositor report several); none
    // when no window is activated or the list is not available.
    std::optional<Activated> activated() const;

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
    QHash<zwlr_foreign_toplevel_handle_v1 *, Toplevel> m_toplevels;
};

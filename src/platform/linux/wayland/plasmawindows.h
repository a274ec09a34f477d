#pragma once

#include <QList>

#include <cstdint>
#include <memory>

class WaylandConnection;
class WaylandToplevels;
struct org_kde_plasma_window;
struct org_kde_plasma_window_management;

// KDE Plasma's list of windows (org_kde_plasma_window_management), which KWin offers only to a program whose
// desktop entry grants it. Reports each window's app id and activation, and its end, to a WaylandToplevels.
class PlasmaWindows
{
public:
    // Null when the compositor does not offer the list to this program. `connection` and `toplevels` must outlive
    // the object.
    static std::unique_ptr<PlasmaWindows> create(WaylandConnection &connection, WaylandToplevels &toplevels);
    ~PlasmaWindows();
    PlasmaWindows(const PlasmaWindows &) = delete;
    PlasmaWindows &operator=(const PlasmaWindows &) = delete;

private:
    PlasmaWindows(WaylandConnection &connection, WaylandToplevels &toplevels,
                  org_kde_plasma_window_management *manager);

    static void windowAdded(void *data, org_kde_plasma_window_management *manager, std::uint32_t id);
    static void appIdChanged(void *data, org_kde_plasma_window *window, const char *appId);
    static void stateChanged(void *data, org_kde_plasma_window *window, std::uint32_t flags);
    static void unmapped(void *data, org_kde_plasma_window *window);

    WaylandConnection &m_connection;
    WaylandToplevels &m_toplevels;
    org_kde_plasma_window_management *m_manager;
    QList<org_kde_plasma_window *> m_windows;
};

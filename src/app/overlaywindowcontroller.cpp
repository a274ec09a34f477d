/*
 * Turns overlay requests into work queued on the scheduler, so callers only post and the panel
 * changes in request order. open places a new panel on the active screen, showResult reuses an
 * open panel and schedules its close, and close resets the status to Idle. Each of them ends by
 * calling the change handler so the view reads the new state.
 */
#include "app/overlaywindowcontroller.h"

#include "runtime/scheduler.h"

OverlayWindowController::OverlayWindowController(OverlayPanel &panel, Scheduler &scheduler)
    : m_panel(panel)
    , m_scheduler(scheduler)
{}

void OverlayWindowController::showProcessing(QString message)
{
    m_scheduler.post([this, message] { open(OverlayStatus::Processing, message); });
}

void OverlayWindowController::showSuccess(QString message)
{
    m_scheduler.post([this, message] { showResult(OverlayStatus::Success, message, successHideDelay); });
}

void OverlayWindowController::showError(QString message)
{
    m_scheduler.post([this, message] { showResult(OverlayStatus::Error, message, errorHideDelay); });
}

void OverlayWindowController::hide()
{
    m_scheduler.post([this] { close(); });
}

void OverlayWindowController::setChangeHandler(std::function<void()> handler)
{
    m_changeHandler = std::move(handler);
}

QRect OverlayWindowController::panelFrame(const QRect &area)
{
    // For example, a 1920-wide area at the origin gives x = (1920 − 300) / 2 = 810, y = 20, and a
    // size of 300 × 60.
    return QRect(area.x() + (area.width() - panelWidth) / 2, area.y() + panelTopMargin, panelWidth, panelHeight);
}

void OverlayWindowController::open(OverlayStatus status, const QString &message)
{
    // An open panel is closed first so the new one is placed on whichever screen is active now.
    // With no active screen the status and message still change, but the panel stays closed.
    if (m_isOpen) {
        m_panel.close();
        m_isOpen = false;
    }
    m_status = status;
    m_message = message;
    const std::optional<QRect> area = m_panel.activeScreenArea();
    if (area) {
        m_panel.open(panelFrame(*area), status, message);
        m_isOpen = true;
    }
    changed();
}

void OverlayWindowController::showResult(OverlayStatus status, const QString &message, double hideDelay)
{
    if (m_isOpen) {
        m_status = status;
        m_message = message;
        m_panel.show(status, message);
        changed();
    } else {
        open(status, message);
    }
    m_scheduler.postAfter(hideDelay, [this] { close(); });
}

void OverlayWindowController::close()
{
    if (m_isOpen) {
        m_panel.close();
        m_isOpen = false;
    }
    m_status = OverlayStatus::Idle;
    changed();
}

void OverlayWindowController::changed()
{
    if (m_changeHandler) {
        m_changeHandler();
    }
}

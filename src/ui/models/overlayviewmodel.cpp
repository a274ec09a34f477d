/*
 * Mirrors the overlay controller's status and message into view properties. It reads both on
 * construction and each time the controller's change handler fires, and signals only when either
 * one differs.
 */
#include "ui/models/overlayviewmodel.h"

#include "app/overlaywindowcontroller.h"

namespace {

OverlayViewModel::Status viewStatus(OverlayStatus status)
{
    switch (status) {
    case OverlayStatus::Idle:
        return OverlayViewModel::Status::Idle;
    case OverlayStatus::Processing:
        return OverlayViewModel::Status::Processing;
    case OverlayStatus::Success:
        return OverlayViewModel::Status::Success;
    case OverlayStatus::Error:
        return OverlayViewModel::Status::Error;
    }
    // Reached only with a value outside the enum, which reads as Idle.
    return OverlayViewModel::Status::Idle;
}

} // namespace

OverlayViewModel::OverlayViewModel(OverlayWindowController &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    m_controller.setChangeHandler([this] { update(); });
    update();
}

OverlayViewModel::~OverlayViewModel()
{
    // Removes the handler so the controller no longer calls into this object once it is destroyed.
    m_controller.setChangeHandler({});
}

QString OverlayViewModel::symbol() const
{
    switch (m_status) {
    case Status::Success:
        return QStringLiteral("checkmark.circle.fill");
    case Status::Error:
        return QStringLiteral("xmark.circle.fill");
    case Status::Idle:
    case Status::Processing:
        break;
    }
    // Idle and Processing take no symbol; Processing shows the spinner instead.
    return {};
}

void OverlayViewModel::update()
{
    const Status status = viewStatus(m_controller.status());
    if (status == m_status && m_controller.message() == m_message) {
        return;
    }
    m_status = status;
    m_message = m_controller.message();
    Q_EMIT changed();
}

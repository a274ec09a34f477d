#pragma once

#include "platform/alerts.h"

class UiEngine;

// Alerts as small QML dialog windows (AlertWindow), a new one for each alert, all on the program's engine. Needs a
// QGuiApplication.
class QmlAlerts : public Alerts
{
public:
    explicit QmlAlerts(UiEngine &ui);
    ~QmlAlerts() override;

    // -1 as well when the dialog cannot be shown.
    QCoro::Task<int> runModal(AlertSpec alert) override;

private:
    UiEngine &m_ui;
};

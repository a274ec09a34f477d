#pragma once

#include "platform/linux/desktop/alertwindow.h"

#include <QGuiApplication>
#include <QWindow>

#include <optional>

// The visible alert window; null when none is shown.
inline AlertWindow *openAlert()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        auto *alert = qobject_cast<AlertWindow *>(window);
        if (alert != nullptr && alert->isVisible()) {
            return alert;
        }
    }
    return nullptr;
}

// Keeps the button index an alert ended with in `result` once it has ended.
inline QCoro::Task<> recordAlertResult(QCoro::Task<int> task, std::optional<int> &result)
{
    result = co_await std::move(task);
}

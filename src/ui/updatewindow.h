#pragma once

class QQuickView;
class UiEngine;
class UpdateWindowModel;

// The software update window: one window, made on first use from the program's QML engine, brought forward
// whenever the updater asks (a check the user started, or a new version found) and closed when its model says so.
class UpdateWindow
{
public:
    static constexpr const char *objectName = "updateWindow";

    UpdateWindow(UiEngine &ui, UpdateWindowModel &model);
    UpdateWindow(const UpdateWindow &) = delete;
    UpdateWindow &operator=(const UpdateWindow &) = delete;

    // Shows the window centred on the primary screen, raised and activated; once placed, it stays where the user
    // moved it.
    void show();
    // The window, once shown.
    QQuickView *window() const { return m_window; }

private:
    QQuickView *makeWindow();

    UiEngine &m_ui;
    UpdateWindowModel &m_model;
    QQuickView *m_window = nullptr;
};

#pragma once

#include "platform/application.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QQuickView;
class QWindow;
class QuickApplicationWindow;

// The program's windows over Qt Quick, made from views of the program's QML module on first use and kept. The
// activation policy decides whether the program's titled windows are listed in the taskbar and window switcher.
class QuickApplication : public QObject, public Application
{
    Q_OBJECT

public:
    static inline const QString settingsView = QStringLiteral("settings/SettingsWindow");
    static inline const QString onboardingView = QStringLiteral("onboarding/OnboardingWindow");
    static constexpr QSize settingsSize{520, 480};
    static constexpr QSize onboardingSize{520, 600};

    // `makeView` gives the window of a view of the module, the same one each time; null when it cannot be made.
    explicit QuickApplication(std::function<QQuickView *(const QString &name)> makeView, QObject *parent = nullptr);
    ~QuickApplication() override;

    void setActivationPolicy(ActivationPolicy policy) override;
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void activate() override;
    QList<ApplicationWindow *> windows() override;
    void showSettingsWindow() override;
    ApplicationWindow *createOnboardingWindow(std::function<void()> onComplete) override;
    void terminate() override;

Q_SIGNALS:
    // Onboarding is finished: the onboarding window's content says so through its model, connected here.
    void onboardingCompleted();

private:
    QuickApplicationWindow *adopt(QQuickView *view);
    void applyTaskbarPresence(QWindow *window);

    std::function<QQuickView *(const QString &name)> m_makeView;
    ActivationPolicy m_policy = ActivationPolicy::Regular;
    std::vector<std::unique_ptr<QuickApplicationWindow>> m_windows;
};

#pragma once

#include "app/permissionsources.h"
#include "runtime/scheduler.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

// The permissions the program can use, checked once a second while a view shows them: accessibility (the X server
// takes synthetic keystrokes and the desktop's accessibility service answers), input monitoring (the global
// shortcuts are registered) and the microphone (an audio input exists). Also the desktop's toolkit accessibility
// switch, which decides whether other programs expose their text, and the operation that turns it on. Each view
// that shows permissions owns its own checker.
class PermissionStatusChecker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool inputMonitoringGranted READ inputMonitoringGranted NOTIFY inputMonitoringGrantedChanged)
    Q_PROPERTY(bool microphoneGranted READ microphoneGranted NOTIFY microphoneGrantedChanged)
    Q_PROPERTY(
        bool toolkitAccessibilityEnabled READ toolkitAccessibilityEnabled NOTIFY toolkitAccessibilityEnabledChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)
    Q_PROPERTY(QString toolkitAccessibilityExplanation MEMBER toolkitAccessibilityExplanation CONSTANT)

public:
    static constexpr double checkInterval = 1.0;
    // What turning toolkit accessibility on does, said before the user turns it on.
    static inline const QString toolkitAccessibilityExplanation =
        QStringLiteral("Turns on desktop accessibility: programs started from now on let Lumora Prompt read their "
                       "selected text directly. Some programs may run slightly slower while it is on.");

    // Queues one check; every flag reads false until it has run.
    explicit PermissionStatusChecker(PermissionSources sources, QObject *parent = nullptr);
    ~PermissionStatusChecker() override;

    bool accessibilityGranted() const { return m_accessibilityGranted; }
    bool inputMonitoringGranted() const { return m_inputMonitoringGranted; }
    bool microphoneGranted() const { return m_microphoneGranted; }
    bool toolkitAccessibilityEnabled() const { return m_toolkitAccessibilityEnabled; }
    bool isMonitoring() const { return m_timer != nullptr; }

    // Checks now, then every checkInterval seconds until stopMonitoring() or the checker's end. Calling it again
    // restarts the one timer.
    Q_INVOKABLE void startMonitoring();
    // What a view does when it leaves the screen.
    Q_INVOKABLE void stopMonitoring();
    // Queues one check on the main loop.
    Q_INVOKABLE void checkPermissions();
    // Turns the desktop's toolkit accessibility on, then checks again.
    Q_INVOKABLE void grantToolkitAccessibility();

Q_SIGNALS:
    void accessibilityGrantedChanged();
    void inputMonitoringGrantedChanged();
    void microphoneGrantedChanged();
    void toolkitAccessibilityEnabledChanged();
    void isMonitoringChanged();

private:
    QCoro::Task<> runCheck();
    QCoro::Task<> enableToolkitAccessibility();
    void setFlag(bool &flag, bool value, void (PermissionStatusChecker::*changed)());

    PermissionSources m_sources;
    std::unique_ptr<RepeatingTimer> m_timer;
    // A check waits for the accessibility service; the next one starts only when it has answered.
    bool m_checkRunning = false;
    bool m_accessibilityGranted = false;
    bool m_inputMonitoringGranted = false;
    bool m_microphoneGranted = false;
    bool m_toolkitAccessibilityEnabled = false;
};

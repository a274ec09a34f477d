/*
 * Keeps four permission flags and a monitoring state for one view, refreshed by checks that run as
 * detached coroutines on the main loop. A check starts from construction, from the repeating
 * timer, from startMonitoring, or after toolkit accessibility is turned on. runCheck gathers each
 * source, and setFlag emits only the signals whose flag changed. QPointer guards let a queued or
 * waiting check end quietly when the checker is destroyed first.
 */
#include "app/permissionstatuschecker.h"

#include "platform/accessibility.h"
#include "platform/accessibilityswitch.h"
#include "platform/recordpermission.h"
#include "runtime/logger.h"
#include "runtime/tasks.h"

#include <QPointer>

PermissionStatusChecker::PermissionStatusChecker(PermissionSources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
    checkPermissions();
}

PermissionStatusChecker::~PermissionStatusChecker() = default;

void PermissionStatusChecker::startMonitoring()
{
    // Read before the timer is reset, because isMonitoring() looks at the timer and would
    // otherwise always be false here.
    const bool wasMonitoring = isMonitoring();
    m_timer.reset();
    // Starts one check directly rather than queuing it, so the view gets fresh flags before the
    // first tick.
    startDetached(runCheck(), QStringLiteral("Permissions"), QStringLiteral("The permission check"));
    m_timer = m_sources.scheduler.every(checkInterval, [this] { checkPermissions(); });
    if (!wasMonitoring) {
        Q_EMIT isMonitoringChanged();
    }
}

void PermissionStatusChecker::stopMonitoring()
{
    if (!m_timer) {
        return;
    }
    m_timer.reset();
    Q_EMIT isMonitoringChanged();
}

void PermissionStatusChecker::checkPermissions()
{
    m_sources.scheduler.post([self = QPointer(this)] {
        if (self) {
            startDetached(self->runCheck(), QStringLiteral("Permissions"), QStringLiteral("The permission check"));
        }
    });
}

void PermissionStatusChecker::grantToolkitAccessibility()
{
    startDetached(enableToolkitAccessibility(), QStringLiteral("Permissions"),
                  QStringLiteral("Turning on toolkit accessibility"));
}

QCoro::Task<> PermissionStatusChecker::runCheck()
{
    // An overlapping request is dropped, not deferred. The timer's next tick covers it.
    if (m_checkRunning) {
        co_return;
    }
    m_checkRunning = true;
    const QPointer<PermissionStatusChecker> self(this);
    const bool trusted = m_sources.accessibility.isProcessTrusted();
    QCoro::Task<AccessibilitySwitchState> asking = m_sources.accessibilitySwitch.state();
    const AccessibilitySwitchState service = co_await std::move(asking);
    // The checker may have been destroyed while the service answered, and then no member is
    // touched.
    if (!self) {
        co_return;
    }
    m_checkRunning = false;
    Log::line(u"Permissions", QStringLiteral("X11 input: %1; accessibility service answers: %2")
                                  .arg(trusted ? u"true" : u"false", service.answers ? u"true" : u"false"));
    // Accessibility needs both synthetic input and an answering service. Toolkit accessibility
    // counts only when the service answers and reports it on. An empty shortcutsRegistered
    // function reads as not granted.
    setFlag(m_accessibilityGranted, trusted && service.answers, &PermissionStatusChecker::accessibilityGrantedChanged);
    setFlag(m_toolkitAccessibilityEnabled, service.answers && service.enabled,
            &PermissionStatusChecker::toolkitAccessibilityEnabledChanged);
    setFlag(m_inputMonitoringGranted, m_sources.shortcutsRegistered && m_sources.shortcutsRegistered(),
            &PermissionStatusChecker::inputMonitoringGrantedChanged);
    setFlag(m_microphoneGranted, m_sources.recordPermission.isGranted(),
            &PermissionStatusChecker::microphoneGrantedChanged);
}

QCoro::Task<> PermissionStatusChecker::enableToolkitAccessibility()
{
    const QPointer<PermissionStatusChecker> self(this);
    QCoro::Task<bool> enabling = m_sources.accessibilitySwitch.enable();
    const bool enabled = co_await std::move(enabling);
    Log::line(u"Permissions", enabled ? QStringLiteral("Toolkit accessibility is on; programs started from now on "
                                                       "expose their text")
                                      : QStringLiteral("Toolkit accessibility could not be turned on"));
    if (self) {
        self->checkPermissions();
    }
}

void PermissionStatusChecker::setFlag(bool &flag, bool value, void (PermissionStatusChecker::*changed)())
{
    if (flag == value) {
        return;
    }
    flag = value;
    Q_EMIT(this->*changed)();
}

#include "ui/models/auth/resendcountdown.h"

#include "runtime/scheduler.h"

ResendCountdown::ResendCountdown(Scheduler &scheduler, int cooldownSeconds, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_cooldownSeconds(cooldownSeconds)
{}

ResendCountdown::~ResendCountdown() = default;

QString ResendCountdown::waitText() const
{
    return QStringLiteral("Resend in %1s").arg(m_remainingSeconds);
}

void ResendCountdown::start()
{
    m_remainingSeconds = m_cooldownSeconds;
    m_timer = m_scheduler.every(1.0, [this] { tick(); });
    Q_EMIT changed();
}

void ResendCountdown::stop()
{
    m_timer.reset();
}

void ResendCountdown::tick()
{
    if (m_remainingSeconds < 1) {
        m_timer.reset();
        return;
    }
    --m_remainingSeconds;
    Q_EMIT changed();
}

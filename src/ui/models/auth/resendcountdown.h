#pragma once

#include <QObject>
#include <QString>

#include <memory>

class RepeatingTimer;
class Scheduler;

// The wait before a code can be sent again: counts down once a second from the cooldown after each start, on the
// scheduler's clock. The resend link shows once fewer than one second remains.
class ResendCountdown : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY changed)
    Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
    // "Resend in 42s"
    Q_PROPERTY(QString waitText READ waitText NOTIFY changed)

public:
    static constexpr int defaultCooldownSeconds = 60;

    explicit ResendCountdown(Scheduler &scheduler, int cooldownSeconds = defaultCooldownSeconds,
                             QObject *parent = nullptr);
    ~ResendCountdown() override;

    int remainingSeconds() const { return m_remainingSeconds; }
    bool canResend() const { return m_remainingSeconds < 1; }
    QString waitText() const;

    // Starts the wait over from the full cooldown.
    void start();
    // Stops counting; the remaining time stays as it is.
    void stop();

Q_SIGNALS:
    void changed();

private:
    void tick();

    Scheduler &m_scheduler;
    int m_cooldownSeconds;
    int m_remainingSeconds = 0;
    std::unique_ptr<RepeatingTimer> m_timer;
};

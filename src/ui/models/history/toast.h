#pragma once

#include <QObject>
#include <QString>

class Scheduler;

// A short message at the bottom of a screen that goes away by itself 2 s after it was shown. A newer message is
// never cut short by the timer of an older one, even when both read the same.
class Toast : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY messageChanged)

public:
    static constexpr double showSeconds = 2.0;

    explicit Toast(Scheduler &scheduler, QObject *parent = nullptr);

    const QString &message() const { return m_message; }
    bool visible() const { return !m_message.isEmpty(); }

    void show(const QString &message);
    void clear();

Q_SIGNALS:
    void messageChanged();

private:
    void setMessage(const QString &message);

    Scheduler &m_scheduler;
    QString m_message;
    quint64 m_shown = 0;
};

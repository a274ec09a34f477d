/*
 * Shows a message and clears it after showSeconds through the scheduler. Each show or clear bumps
 * a counter, so only the latest show's timer may clear the message.
 */
#include "ui/models/history/toast.h"

#include "runtime/scheduler.h"

#include <QPointer>

Toast::Toast(Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{}

void Toast::show(const QString &message)
{
    const quint64 shown = ++m_shown;
    setMessage(message);
    m_scheduler.postAfter(showSeconds, [self = QPointer<Toast>(this), shown] {
        if (self && self->m_shown == shown) {
            self->setMessage({});
        }
    });
}

void Toast::clear()
{
    ++m_shown;
    setMessage({});
}

void Toast::setMessage(const QString &message)
{
    // Unchanged text emits nothing.
    if (m_message == message) {
        return;
    }
    m_message = message;
    Q_EMIT messageChanged();
}

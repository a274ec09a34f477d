/*
 * Holds at most one Record for the detail sheet. Opening replaces it and always signals; closing
 * signals only when something was open.
 */
#include "ui/models/history/recorddetail.h"

RecordDetail::RecordDetail(QObject *parent)
    : QObject(parent)
{}

QString RecordDetail::tokensText() const
{
    return m_record ? QStringLiteral("%1 tokens used").arg(m_record->tokensUsed) : QString();
}

void RecordDetail::open(const Record &record)
{
    m_record = record;
    Q_EMIT changed();
}

void RecordDetail::close()
{
    if (m_record) {
        m_record.reset();
        Q_EMIT changed();
    }
}

/*
 * Exposes one optional Record to the view as flat properties, all tied to the single changed
 * signal. Each getter returns an empty string while nothing is open, so bindings need no null
 * checks.
 */
#pragma once

#include "ui/models/history/record.h"

#include <QObject>

// The record shown in a screen's detail sheet, whole; the sheet is open while there is one.
class RecordDetail : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(QString recordId READ recordId NOTIFY changed)
    Q_PROPERTY(QString skillName READ skillName NOTIFY changed)
    Q_PROPERTY(QString date READ date NOTIFY changed)
    Q_PROPERTY(QString inputText READ inputText NOTIFY changed)
    Q_PROPERTY(QString outputText READ outputText NOTIFY changed)
    Q_PROPERTY(QString tokensText READ tokensText NOTIFY changed)

public:
    explicit RecordDetail(QObject *parent = nullptr);

    bool isOpen() const { return m_record.has_value(); }
    QString recordId() const { return m_record ? m_record->id : QString(); }
    // A record without a skill name reads as empty, the same as a closed sheet.
    QString skillName() const { return m_record ? m_record->skillName.value_or(QString()) : QString(); }
    QString date() const { return m_record ? m_record->date : QString(); }
    QString inputText() const { return m_record ? m_record->inputText : QString(); }
    QString outputText() const { return m_record ? m_record->outputText : QString(); }
    // The record on show; null while closed.
    const Record *record() const { return m_record ? &*m_record : nullptr; }
    // "42 tokens used"
    QString tokensText() const;

    // Stores its own copy of the record, so the sheet keeps showing it even after the list drops
    // that row.
    void open(const Record &record);
    void close();

Q_SIGNALS:
    void changed();

private:
    // Holds a value exactly while the sheet is open; isOpen and every getter test it first.
    std::optional<Record> m_record;
};

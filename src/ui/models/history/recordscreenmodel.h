#pragma once

#include "ui/models/history/recorddetail.h"
#include "ui/models/history/recordlistmodel.h"
#include "ui/models/history/toast.h"

#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoroTask>
#endif

class Pasteboard;
class Scheduler;

// What the history and favourites screens have in common: the first page of records loaded on every appearance
// and on "Try Again", the loading, failed, empty and list states, copying a record's improved prompt, the detail
// sheet and the toast. A screen reports a failed load in its error state while it has no rows, and in the toast
// when it still shows rows loaded before (which then may not match what was asked for).
class RecordScreenModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Content content READ content NOTIFY stateChanged)
    // The content's name for views: "loading", "failed", "empty" or "list".
    Q_PROPERTY(QString contentName READ contentName NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(RecordListModel *items READ items CONSTANT)
    Q_PROPERTY(RecordDetail *detail READ detail CONSTANT)
    Q_PROPERTY(Toast *toast READ toast CONSTANT)

public:
    // Only the first page is ever asked for.
    static constexpr qint64 pageSize = 50;

    enum class Content
    {
        Loading,
        Failed,
        Empty,
        List,
    };
    Q_ENUM(Content)

    RecordScreenModel(Scheduler &scheduler, Pasteboard &pasteboard, QObject *parent = nullptr);
    ~RecordScreenModel() override;

    Content content() const;
    QString contentName() const;
    bool isLoading() const { return m_isLoading; }
    const QString &errorMessage() const { return m_errorMessage; }
    RecordListModel *items() { return &m_items; }
    const RecordListModel *items() const { return &m_items; }
    RecordDetail *detail() { return &m_detail; }
    const RecordDetail *detail() const { return &m_detail; }
    Toast *toast() { return &m_toast; }

    // The screen came on: it starts over from nothing and loads.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void load();
    // Puts the record's improved prompt on the clipboard as plain text, replacing what was there.
    Q_INVOKABLE void copy(const QString &id);
    Q_INVOKABLE void openDetail(const QString &id);
    Q_INVOKABLE void closeDetail();

Q_SIGNALS:
    void stateChanged();

protected:
#ifndef Q_MOC_RUN
    // The first page of the screen's records.
    virtual QCoro::Task<QList<Record>> fetchPage() = 0;
#endif
    // Forgets the screen's own state beyond the common one (appear() starts over).
    virtual void resetScreen() {}
    // A page arrived and is on screen.
    virtual void pageLoaded() {}

    Scheduler &scheduler()
    {
        return m_scheduler;
    }
    // "Error: " and the failure's description, in the toast.
    void showFailure(const std::exception &failure);

private:
#ifndef Q_MOC_RUN
    QCoro::Task<> loadPage(quint64 generation);
#endif

    Scheduler &m_scheduler;
    Pasteboard &m_pasteboard;
    RecordListModel m_items;
    RecordDetail m_detail;
    Toast m_toast;
    bool m_isLoading = false;
    QString m_errorMessage;
    // Only the newest load's answer is shown: an older one that arrives late belongs to an earlier search.
    quint64 m_loadGeneration = 0;
};

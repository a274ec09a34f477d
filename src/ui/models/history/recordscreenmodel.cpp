/*
 * Drives a record screen's load cycle. appear clears everything and calls load; load sets the
 * loading flag and starts loadPage detached under a fresh generation; loadPage writes back the
 * page or the failure only if that generation is still the newest. content derives the visible
 * state from the rows, the loading flag and the error, checked in that order. Subclasses supply
 * fetchPage and the resetScreen and pageLoaded hooks.
 */
#include "ui/models/history/recordscreenmodel.h"

#include "platform/pasteboard.h"
#include "runtime/error.h"
#include "runtime/tasks.h"

#include <QMetaEnum>
#include <QPointer>

RecordScreenModel::RecordScreenModel(Scheduler &scheduler, Pasteboard &pasteboard, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_pasteboard(pasteboard)
    , m_toast(scheduler)
{
    // A list that loses its last row shows the empty state.
    connect(&m_items, &RecordListModel::countChanged, this, &RecordScreenModel::stateChanged);
}

RecordScreenModel::~RecordScreenModel() = default;

RecordScreenModel::Content RecordScreenModel::content() const
{
    // Rows win over everything else, so a reload that still shows old rows stays in List.
    if (m_items.count() > 0) {
        return Content::List;
    }
    if (m_isLoading) {
        return Content::Loading;
    }
    return m_errorMessage.isEmpty() ? Content::Empty : Content::Failed;
}

QString RecordScreenModel::contentName() const
{
    const char *key = QMetaEnum::fromType<Content>().valueToKey(static_cast<int>(content()));
    return QString::fromLatin1(key).toLower();
}

void RecordScreenModel::appear()
{
    // Bumped so that any load still running is ignored when it answers.
    ++m_loadGeneration;
    m_items.setRecords({});
    m_detail.close();
    m_toast.clear();
    m_isLoading = false;
    m_errorMessage.clear();
    resetScreen();
    load();
}

void RecordScreenModel::load()
{
    m_isLoading = true;
    m_errorMessage.clear();
    Q_EMIT stateChanged();
    startDetached(loadPage(++m_loadGeneration), QStringLiteral("RecordScreen"), QStringLiteral("Loading"));
}

QCoro::Task<> RecordScreenModel::loadPage(quint64 generation)
{
    // Weak pointer, because the screen may be destroyed while the fetch is suspended.
    const QPointer<RecordScreenModel> self(this);
    std::optional<QList<Record>> page;
    QString failure;
    try {
        QCoro::Task<QList<Record>> fetching = fetchPage();
        page = co_await std::move(fetching);
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    // Discards the answer for a destroyed screen or a superseded generation. For example, a load
    // started as 3 returns after appear has moved the generation to 5.
    if (!self || generation != m_loadGeneration) {
        co_return;
    }
    m_isLoading = false;
    if (page) {
        m_items.setRecords(std::move(*page));
        pageLoaded();
    } else {
        m_errorMessage = failure;
        // With rows still on screen, content stays List, so the error shows only as a toast.
        if (m_items.count() > 0) {
            m_toast.show(QStringLiteral("Error: ") + failure);
        }
    }
    Q_EMIT stateChanged();
}

void RecordScreenModel::copy(const QString &id)
{
    const Record *record = m_items.find(id);
    // Falls back to the open sheet's record when its row has gone from the list.
    if (record == nullptr && m_detail.recordId() == id) {
        record = m_detail.record();
    }
    if (record != nullptr) {
        m_pasteboard.clearContents();
        m_pasteboard.setString(record->outputText, false);
    }
}

void RecordScreenModel::openDetail(const QString &id)
{
    if (const Record *record = m_items.find(id)) {
        m_detail.open(*record);
    }
}

void RecordScreenModel::closeDetail()
{
    m_detail.close();
}

void RecordScreenModel::showFailure(const std::exception &failure)
{
    m_toast.show(QStringLiteral("Error: ") + describe(failure));
}

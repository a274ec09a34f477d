/*
 * Runs the history screen on top of RecordScreenModel: fetching the first page for the current
 * search term, marking favourites, selecting rows and deleting after a confirmation. Rows carry
 * Favorite, Selected and Toggling marks in RecordListModel, and most properties read those marks,
 * the row count or the detail sheet, so changes end in actionsChanged. Search edits are debounced
 * by the counter m_searchEdits: every edit, reset or immediate load bumps it, and a scheduled load
 * runs only if nothing bumped it since. Deletions are counted in m_deletionsRunning: each begins
 * with deletionStarted() and finishDeletion() ends it while the model lives.
 */
#include "ui/models/history/historyviewmodel.h"

#include "backend/historyservice.h"
#include "runtime/error.h"
#include "runtime/logger.h"
#include "runtime/scheduler.h"
#include "runtime/tasks.h"

#include <QPointer>

namespace {

const QString component = QStringLiteral("HistoryView");

using Mark = RecordListModel::Mark;

} // namespace

HistoryViewModel::HistoryViewModel(HistoryService &history, Scheduler &scheduler, Pasteboard &pasteboard,
                                   QObject *parent)
    : RecordScreenModel(scheduler, pasteboard, parent)
    , m_history(history)
{
    // Marks and the number of rows decide which actions are offered.
    connect(items(), &RecordListModel::countChanged, this, &HistoryViewModel::actionsChanged);
    connect(items(), &RecordListModel::dataChanged, this, &HistoryViewModel::actionsChanged);
    // The detail-sheet properties depend on which record the sheet shows.
    connect(detail(), &RecordDetail::changed, this, &HistoryViewModel::actionsChanged);
}

QCoro::Task<QList<Record>> HistoryViewModel::fetchPage()
{
    // The term travels as typed, untrimmed; an empty field asks for everything.
    std::optional<QString> search;
    if (!m_searchText.isEmpty()) {
        search = m_searchText;
    }
    // Always offset 0 and at most pageSize records; showsWholeHistory() relies on this.
    QCoro::Task<HistoryResponse> fetching = m_history.fetchHistory(pageSize, 0, std::move(search));
    const HistoryResponse page = co_await std::move(fetching);
    co_return recordsOf(page.history, &Record::fromHistory);
}

void HistoryViewModel::resetScreen()
{
    // Bumping the counter drops any search load still scheduled, so a reset is not followed by a
    // load of the old term.
    ++m_searchEdits;
    if (!m_searchText.isEmpty()) {
        m_searchText.clear();
        Q_EMIT searchTextChanged();
    }
    // Toggling marks stay: a favourite change still running clears its own mark when it ends.
    items()->clearMarks(Mark::Favorite);
    items()->clearMarks(Mark::Selected);
    m_isSelectionMode = false;
    setConfirmation(Confirmation::None);
    Q_EMIT actionsChanged();
}

void HistoryViewModel::pageLoaded()
{
    // Favourite marks are rebuilt from the fetched records' favorited flag and replace the old
    // ones; for example, records a, b and c with only b favourited leave exactly {b} marked.
    QSet<QString> favorites;
    for (const Record &record : items()->records()) {
        if (record.favorited) {
            favorites.insert(record.id);
        }
    }
    items()->replaceMarks(Mark::Favorite, std::move(favorites));
}

void HistoryViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    Q_EMIT searchTextChanged();
    // Example: edits at 0.0 s and 0.1 s set the counter to 1 and 2; the first callback, at 0.3 s,
    // sees 2 and does nothing, and the second, at 0.4 s, loads once.
    const quint64 edit = ++m_searchEdits;
    scheduler().postAfter(searchDelaySeconds, [self = QPointer<HistoryViewModel>(this), edit] {
        if (self && self->m_searchEdits == edit) {
            self->load();
        }
    });
}

void HistoryViewModel::clearSearch()
{
    // setSearchText schedules a load; searchNow then bumps the counter so that one is dropped, and
    // loads at once instead.
    setSearchText({});
    searchNow();
}

void HistoryViewModel::searchNow()
{
    // Loaded now: the load an edit scheduled would ask the same again.
    ++m_searchEdits;
    load();
}

int HistoryViewModel::selectedCount() const
{
    return static_cast<int>(items()->marked(Mark::Selected).size());
}

QString HistoryViewModel::deleteSelectedTitle() const
{
    return QStringLiteral("Delete (%1)").arg(selectedCount());
}

bool HistoryViewModel::canClearAll() const
{
    return items()->count() > 0;
}

bool HistoryViewModel::detailIsFavorite() const
{
    // False while no sheet is open, even if the last shown id still carries the mark.
    return detail()->isOpen() && items()->isMarked(Mark::Favorite, detail()->recordId());
}

bool HistoryViewModel::detailIsToggling() const
{
    return detail()->isOpen() && items()->isMarked(Mark::Toggling, detail()->recordId());
}

void HistoryViewModel::setSelectionMode(bool on)
{
    if (on == m_isSelectionMode) {
        return;
    }
    m_isSelectionMode = on;
    // Leaving selection mode drops the selection, so entering it again starts empty.
    if (!on) {
        items()->clearMarks(Mark::Selected);
    }
    Q_EMIT actionsChanged();
}

void HistoryViewModel::toggleSelectionMode()
{
    setSelectionMode(!m_isSelectionMode);
}

void HistoryViewModel::toggleSelection(const QString &id)
{
    items()->setMarked(Mark::Selected, id, !items()->isMarked(Mark::Selected, id));
}

void HistoryViewModel::rowClicked(const QString &id)
{
    if (m_isSelectionMode) {
        toggleSelection(id);
    }
}

void HistoryViewModel::toggleFavorite(const QString &id)
{
    // The Toggling mark refuses a second request for the same record until the first is answered;
    // other records can change meanwhile.
    if (items()->isMarked(Mark::Toggling, id)) {
        return;
    }
    startDetached(changeFavorite(id), component, QStringLiteral("Changing a favourite"));
}

QCoro::Task<> HistoryViewModel::changeFavorite(QString id)
{
    const QPointer<HistoryViewModel> self(this);
    RecordListModel &list = *items();
    // Set before the first await, so a toggle arriving meanwhile is refused by toggleFavorite.
    list.setMarked(Mark::Toggling, id, true);
    // The direction is fixed from the mark at the start: a favourite is removed, anything else is
    // added.
    const bool wasFavorite = list.isMarked(Mark::Favorite, id);
    try {
        if (wasFavorite) {
            QCoro::Task<> removing = m_history.removeFavorite(id);
            co_await std::move(removing);
        } else {
            QCoro::Task<FavoriteItem> adding = m_history.addFavorite(id);
            co_await std::move(adding);
        }
        // If the model is gone, the marks and the toast are left alone.
        if (!self) {
            co_return;
        }
        // The mark flips only after the backend has answered, so a failure leaves the favourite
        // mark as it was.
        list.setMarked(Mark::Favorite, id, !wasFavorite);
        toast()->show(wasFavorite ? QStringLiteral("Removed from favorites") : QStringLiteral("Added to favorites"));
    } catch (const std::exception &failure) {
        if (!self) {
            co_return;
        }
        showFailure(failure);
        Log::line(component, QStringLiteral("Failed to toggle favorite: ") + describe(failure));
    }
    // Reached after success and after a caught failure while the model lives, lifting the guard so
    // the record can be toggled again.
    list.setMarked(Mark::Toggling, id, false);
}

void HistoryViewModel::requestDelete(const QString &id)
{
    setConfirmation(Confirmation::DeleteItem, id);
}

void HistoryViewModel::requestDeleteSelected()
{
    if (canDeleteSelected() && !isDeleting()) {
        setConfirmation(Confirmation::DeleteSelected);
    }
}

void HistoryViewModel::requestClearAll()
{
    if (canClearAll() && !isDeleting()) {
        setConfirmation(Confirmation::ClearAll);
    }
}

void HistoryViewModel::cancelConfirmation()
{
    setConfirmation(Confirmation::None);
}

void HistoryViewModel::confirm()
{
    // Copied first because setConfirmation resets both members, and the switch still needs them.
    const Confirmation confirmed = m_confirmation;
    const QString item = m_confirmationItem;
    setConfirmation(Confirmation::None);
    switch (confirmed) {
    case Confirmation::None:
        return;
    case Confirmation::DeleteItem:
        // Deleting the record on show closes its sheet first.
        if (detail()->recordId() == item) {
            closeDetail();
        }
        deleteOne(item);
        return;
    case Confirmation::DeleteSelected:
        deleteSelected();
        return;
    case Confirmation::ClearAll:
        clearAll();
        return;
    }
}

void HistoryViewModel::setConfirmation(Confirmation confirmation, QString itemId)
{
    // Emits only on a real change; DeleteItem for another id counts as one.
    if (confirmation == m_confirmation && itemId == m_confirmationItem) {
        return;
    }
    m_confirmation = confirmation;
    m_confirmationItem = std::move(itemId);
    Q_EMIT confirmationChanged();
}

HistoryViewModel::Question HistoryViewModel::question() const
{
    switch (m_confirmation) {
    case Confirmation::None:
        return {};
    case Confirmation::DeleteItem:
        return {QStringLiteral("Delete Item"), QStringLiteral("Are you sure you want to delete this history item?"),
                QStringLiteral("Delete")};
    case Confirmation::DeleteSelected:
        return {QStringLiteral("Delete Selected"),
                QStringLiteral("Are you sure you want to delete %1 selected items? This action cannot be undone.")
                    .arg(selectedCount()),
                QStringLiteral("Delete %1 items").arg(selectedCount())};
    case Confirmation::ClearAll:
        break;
    }
    // Only the first page is loaded: when it may not be everything, no number is promised.
    const QString message =
        showsWholeHistory()
            ? QStringLiteral("Are you sure you want to delete all %1 history items? This action cannot be undone.")
                  .arg(items()->count())
            : QStringLiteral("Are you sure you want to delete all history items, including those not shown here? "
                             "This action cannot be undone.");
    return {QStringLiteral("Clear All History"), message, QStringLiteral("Clear All")};
}

bool HistoryViewModel::showsWholeHistory() const
{
    // Fewer rows than pageSize with no search term means the backend had no more to send; with a
    // search term the count covers only the matches.
    return m_searchText.isEmpty() && items()->count() < pageSize;
}

void HistoryViewModel::deletionStarted()
{
    // Only the step from none running to one emits, since isDeleting reads just whether the count
    // is above zero.
    if (++m_deletionsRunning == 1) {
        Q_EMIT actionsChanged();
    }
}

void HistoryViewModel::deletionFinished()
{
    // Likewise only the return to zero changes isDeleting.
    if (--m_deletionsRunning == 0) {
        Q_EMIT actionsChanged();
    }
}

QCoro::Task<> HistoryViewModel::finishDeletion(QCoro::Task<DeleteResponse> deletion,
                                               std::function<void(const DeleteResponse &)> succeeded)
{
    const QPointer<HistoryViewModel> self(this);
    try {
        // Exceptions from the deletion the caller started land in the catch below.
        const DeleteResponse deleted = co_await std::move(deletion);
        if (!self) {
            co_return;
        }
        // The success callback captures this, so it runs only while the model lives.
        succeeded(deleted);
    } catch (const std::exception &failure) {
        if (!self) {
            co_return;
        }
        showFailure(failure);
    }
    // Ends the deletion after success or failure; if the model was destroyed, the coroutine
    // returns earlier.
    deletionFinished();
}

void HistoryViewModel::deleteOne(const QString &id)
{
    // Counted before the request starts, so isDeleting turns true at once.
    deletionStarted();
    startDetached(finishDeletion(m_history.deleteHistoryItem(id),
                                 [this, id](const DeleteResponse &) {
                                     items()->removeIds({id});
                                     // The row's marks go with it, so selectedCount and the
                                     // favourite set no longer count a deleted id.
                                     items()->setMarked(Mark::Selected, id, false);
                                     items()->setMarked(Mark::Favorite, id, false);
                                     toast()->show(QStringLiteral("Item deleted"));
                                 }),
                  component, QStringLiteral("Deleting a record"));
}

void HistoryViewModel::deleteSelected()
{
    // The copy fixes which ids are sent and later removed; the success callback still clears every
    // Selected mark.
    const QSet<QString> selected = items()->marked(Mark::Selected);
    deletionStarted();
    startDetached(finishDeletion(m_history.deleteHistoryItems(QList<QString>(selected.begin(), selected.end())),
                                 [this, selected](const DeleteResponse &deleted) {
                                     items()->removeIds(selected);
                                     for (const QString &id : selected) {
                                         items()->setMarked(Mark::Favorite, id, false);
                                     }
                                     items()->clearMarks(Mark::Selected);
                                     setSelectionMode(false);
                                     // The toast shows the count the backend returned, not the
                                     // size of the selection.
                                     toast()->show(QStringLiteral("%1 items deleted").arg(deleted.deletedCount));
                                 }),
                  component, QStringLiteral("Deleting the selection"));
}

void HistoryViewModel::clearAll()
{
    deletionStarted();
    startDetached(finishDeletion(m_history.clearHistory(),
                                 [this](const DeleteResponse &cleared) {
                                     // Every loaded row and its marks are dropped, and selection
                                     // mode ends.
                                     items()->setRecords({});
                                     items()->clearMarks(Mark::Favorite);
                                     items()->clearMarks(Mark::Selected);
                                     setSelectionMode(false);
                                     toast()->show(QStringLiteral("%1 items cleared").arg(cleared.deletedCount));
                                 }),
                  component, QStringLiteral("Clearing the history"));
}

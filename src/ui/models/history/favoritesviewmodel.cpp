/*
 * Loads the user's favourites into the shared record screen of RecordScreenModel and removes one
 * when asked. A removal runs detached; the row and any open detail sheet go only after the backend
 * call succeeds, and a failure is logged and shown.
 */
#include "ui/models/history/favoritesviewmodel.h"

#include "backend/historyservice.h"
#include "runtime/error.h"
#include "runtime/logger.h"
#include "runtime/tasks.h"

#include <QPointer>

namespace {

const QString component = QStringLiteral("FavoritesView");

} // namespace

FavoritesViewModel::FavoritesViewModel(HistoryService &history, Scheduler &scheduler, Pasteboard &pasteboard,
                                       QObject *parent)
    : RecordScreenModel(scheduler, pasteboard, parent)
    , m_history(history)
{}

QCoro::Task<QList<Record>> FavoritesViewModel::fetchPage()
{
    // Only the first pageSize favourites from offset 0 are fetched.
    QCoro::Task<FavoritesResponse> fetching = m_history.fetchFavorites(pageSize, 0);
    const FavoritesResponse page = co_await std::move(fetching);
    co_return recordsOf(page.favorites, &Record::fromFavorite);
}

void FavoritesViewModel::remove(const QString &id)
{
    startDetached(removeFavorite(id), component, QStringLiteral("Removing a favourite"));
}

void FavoritesViewModel::removeShownDetail()
{
    // The id is read before the sheet closes; an empty id means no record was shown, so nothing is
    // removed.
    const QString id = detail()->recordId();
    closeDetail();
    if (!id.isEmpty()) {
        remove(id);
    }
}

QCoro::Task<> FavoritesViewModel::removeFavorite(QString id)
{
    // The QPointer notices if the model was destroyed during the await; the list is then left
    // untouched.
    const QPointer<FavoritesViewModel> self(this);
    try {
        QCoro::Task<> removing = m_history.removeFavorite(id);
        co_await std::move(removing);
        if (!self) {
            co_return;
        }
        items()->removeIds({id});
        closeDetail();
    } catch (const std::exception &failure) {
        // Logged even when the model is gone; the toast only while it lives.
        Log::line(component, QStringLiteral("Failed to remove favorite: ") + describe(failure));
        if (self) {
            showFailure(failure);
        }
    }
}

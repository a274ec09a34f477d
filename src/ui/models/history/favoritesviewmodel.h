#pragma once

#include "ui/models/history/recordscreenmodel.h"

class HistoryService;

// The favourites screen: the generations the user marked on the history screen, copied, opened in the detail
// sheet and removed from the favourites at once, without a question. A failed removal leaves the row and says why
// in the toast.
class FavoritesViewModel : public RecordScreenModel
{
    Q_OBJECT

public:
    FavoritesViewModel(HistoryService &history, Scheduler &scheduler, Pasteboard &pasteboard,
                       QObject *parent = nullptr);

    // The row leaves the list once the backend has removed the favourite.
    Q_INVOKABLE void remove(const QString &id);
    // The detail sheet's "Remove from Favorites": the sheet closes at once, the removal runs on.
    Q_INVOKABLE void removeShownDetail();

protected:
#ifndef Q_MOC_RUN
    QCoro::Task<QList<Record>> fetchPage() override;
#endif

private:
#ifndef Q_MOC_RUN
    QCoro::Task<> removeFavorite(QString id);
#endif

    HistoryService &m_history;
};

#pragma once

#include "ui/models/history/recordscreenmodel.h"

#ifndef Q_MOC_RUN
#include "backend/wire/historyrecords.h"
#endif

#include <functional>

class HistoryService;

// The history screen: the user's past generations, searched as they type (one load 0.3 s after the last
// keystroke), copied, marked and unmarked as favourites, opened in the detail sheet, and deleted one by one, as a
// selection or all at once after a confirmation. Results of the actions are told in the toast.
class HistoryViewModel : public RecordScreenModel
{
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isSelectionMode READ isSelectionMode NOTIFY actionsChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY actionsChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY actionsChanged)
    Q_PROPERTY(bool canDeleteSelected READ canDeleteSelected NOTIFY actionsChanged)
    Q_PROPERTY(QString deleteSelectedTitle READ deleteSelectedTitle NOTIFY actionsChanged)
    Q_PROPERTY(bool canClearAll READ canClearAll NOTIFY actionsChanged)
    Q_PROPERTY(bool detailIsFavorite READ detailIsFavorite NOTIFY actionsChanged)
    Q_PROPERTY(bool detailIsToggling READ detailIsToggling NOTIFY actionsChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY confirmationChanged)
    Q_PROPERTY(bool isConfirming READ isConfirming NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationAction READ confirmationAction NOTIFY confirmationChanged)

public:
    static constexpr double searchDelaySeconds = 0.3;

    // The question on screen before a deletion.
    enum class Confirmation
    {
        None,
        DeleteItem,
        DeleteSelected,
        ClearAll,
    };
    Q_ENUM(Confirmation)

    HistoryViewModel(HistoryService &history, Scheduler &scheduler, Pasteboard &pasteboard, QObject *parent = nullptr);

    const QString &searchText() const { return m_searchText; }
    // Every change loads once, searchDelaySeconds after the last one.
    void setSearchText(const QString &text);
    bool isSelectionMode() const { return m_isSelectionMode; }
    int selectedCount() const;
    bool isDeleting() const { return m_deletionsRunning > 0; }
    bool canDeleteSelected() const { return m_isSelectionMode && selectedCount() > 0; }
    // "Delete (3)"
    QString deleteSelectedTitle() const;
    bool canClearAll() const;
    bool detailIsFavorite() const;
    bool detailIsToggling() const;

    Confirmation confirmation() const { return m_confirmation; }
    bool isConfirming() const { return m_confirmation != Confirmation::None; }
    QString confirmationTitle() const { return question().title; }
    QString confirmationMessage() const { return question().message; }
    // The destructive button's title.
    QString confirmationAction() const { return question().action; }

    // The search field's clear button: no search term, loaded at once.
    Q_INVOKABLE void clearSearch();
    // Enter in the search field: the term typed so far, loaded at once.
    Q_INVOKABLE void searchNow();
    Q_INVOKABLE void toggleSelectionMode();
    Q_INVOKABLE void toggleSelection(const QString &id);
    // A click on a row's background: selects in selection mode, nothing otherwise.
    Q_INVOKABLE void rowClicked(const QString &id);
    // Marks the record as a favourite, or unmarks it; refused while a change of the same record runs.
    Q_INVOKABLE void toggleFavorite(const QString &id);

    // Each deletion asks first; confirm() runs the one asked about, cancelConfirmation() forgets it.
    Q_INVOKABLE void requestDelete(const QString &id);
    Q_INVOKABLE void requestDeleteSelected();
    Q_INVOKABLE void requestClearAll();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirmation();

Q_SIGNALS:
    void searchTextChanged();
    void actionsChanged();
    void confirmationChanged();

protected:
#ifndef Q_MOC_RUN
    QCoro::Task<QList<Record>> fetchPage() override;
#endif
    void resetScreen() override;
    void pageLoaded() override;

private:
#ifndef Q_MOC_RUN
    QCoro::Task<> changeFavorite(QString id);
    // Awaits a deletion started after deletionStarted(), applies its success or tells its failure, and ends it.
    QCoro::Task<> finishDeletion(QCoro::Task<DeleteResponse> deletion,
                                 std::function<void(const DeleteResponse &)> succeeded);
#endif
    void deleteOne(const QString &id);
    void deleteSelected();
    void clearAll();
    struct Question
    {
        QString title;
        QString message;
        QString action;
    };
    Question question() const;
    void setConfirmation(Confirmation confirmation, QString itemId = {});
    void setSelectionMode(bool on);
    void deletionStarted();
    void deletionFinished();
    // Whether every record the backend holds is on screen, so their number is known.
    bool showsWholeHistory() const;

    HistoryService &m_history;
    QString m_searchText;
    quint64 m_searchEdits = 0;
    bool m_isSelectionMode = false;
    int m_deletionsRunning = 0;
    Confirmation m_confirmation = Confirmation::None;
    QString m_confirmationItem;
};

// The history screen's rules on a manual clock against a scripted backend: the debounced search, the states, the
// first page only, selection and the three kinds of deletion, the favourite mark both ways, the toast.
#include "runtime/logger.h"
#include "support/historybackend.h"
#include "support/qtprinters.h"
#include "ui/models/history/historyviewmodel.h"

#include <gtest/gtest.h>

namespace {

using Content = RecordScreenModel::Content;
using Confirmation = HistoryViewModel::Confirmation;
using Mark = RecordListModel::Mark;

// Base classes are built before members, so the backend's service, scheduler and pasteboard exist
// when model is constructed from them.
class HistoryViewModelTest : public ::testing::Test, public HistoryBackend
{
protected:
    void appearWith(const QByteArray &page) { HistoryBackend::appearWith(model, page); }
    QStringList ids() const { return idsOf(model); }
    // Checks one of the list model's per-row marks, such as Favorite or Toggling, for the record
    // with that id.
    bool marked(Mark mark, const char *id) const { return model.items()->isMarked(mark, QString::fromLatin1(id)); }

    HistoryViewModel model{history, scheduler, pasteboard};
};

TEST_F(HistoryViewModelTest, TypingLoadsOnceAfterTheLastKeystrokeWithTheWholeTerm)
{
    appearWith(historyPage(3));
    ASSERT_EQ(transport.requests().size(), 1);

    // Each keystroke comes 0.2 s after the last and restarts the debounce, so by the end nothing
    // has fired and only the first load has been sent.
    for (const char *typed : {"a", "ab", "abc"}) {
        model.setSearchText(QString::fromLatin1(typed));
        scheduler.advance(0.2);
    }
    EXPECT_EQ(transport.requests().size(), 1) << "loaded before the typing paused";
    // The reply is scripted before the timer fires; another 0.1 s makes 0.3 s of quiet after
    // "abc", which the test expects to be enough for a single load of the whole term.
    transport.reply(200, historyPage(1));
    scheduler.advance(0.1);
    ASSERT_EQ(transport.requests().size(), 2);
    EXPECT_EQ(transport.pathOf(1), "/api/v1/usage/history?limit=50&offset=0&search=abc");
    EXPECT_EQ(ids(), QStringList{QStringLiteral("h1")});

    // Emptying the field by typing asks for everything again, untrimmed terms as typed.
    transport.reply(200, historyPage(3));
    model.setSearchText(QString());
    scheduler.advance(HistoryViewModel::searchDelaySeconds);
    transport.reply(200, historyPage(0));
    model.setSearchText(QStringLiteral(" dark mode "));
    scheduler.advance(HistoryViewModel::searchDelaySeconds);
    // An empty term drops the search parameter entirely, while the kept spaces go out
    // percent-encoded as %20.
    EXPECT_EQ(transport.pathOf(2), "/api/v1/usage/history?limit=50&offset=0");
    EXPECT_EQ(transport.pathOf(3), "/api/v1/usage/history?limit=50&offset=0&search=%20dark%20mode%20");
    // Both debounces ran, so no timer is left waiting.
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(HistoryViewModelTest, EnterLoadsTheTypedTermAtOnceAndOnlyOnce)
{
    appearWith(historyPage(3));
    transport.reply(200, historyPage(1));
    model.setSearchText(QStringLiteral("ab"));
    // searchNow sends at once and also disarms the debounce started by setSearchText, so a further
    // second of clock adds no request.
    model.searchNow();
    ASSERT_EQ(transport.requests().size(), 2);
    EXPECT_EQ(transport.pathOf(1), "/api/v1/usage/history?limit=50&offset=0&search=ab");
    scheduler.advance(1.0);
    EXPECT_EQ(transport.requests().size(), 2);
}

TEST_F(HistoryViewModelTest, TheClearButtonLoadsAtOnceAndOnlyOnce)
{
    appearWith(historyPage(3));
    transport.reply(200, historyPage(1));
    model.setSearchText(QStringLiteral("abc"));
    // Lets the "abc" search load, so the clear below makes the third request.
    scheduler.advance(HistoryViewModel::searchDelaySeconds);

    transport.reply(200, historyPage(3));
    // clearSearch empties the text and loads straight away; the later second of clock shows that
    // no debounced load follows it.
    model.clearSearch();
    EXPECT_EQ(model.searchText(), QString());
    ASSERT_EQ(transport.requests().size(), 3);
    EXPECT_EQ(transport.pathOf(2), "/api/v1/usage/history?limit=50&offset=0");
    scheduler.advance(1.0);
    EXPECT_EQ(transport.requests().size(), 3);
    EXPECT_EQ(model.items()->count(), 3);
}

TEST_F(HistoryViewModelTest, AnAnswerThatArrivesAfterANewerLoadStartedIsNotShown)
{
    appearWith(historyPage(3));
    // While the load for "a" is on its way, the user has typed on and the load for "ab" answers first.
    transport.onNextSend([&] {
        transport.reply(200, historyPage(1));
        model.setSearchText(QStringLiteral("ab"));
        model.load();
    });
    // This two-record answer belongs to the older "a" load; seeing only h1 afterwards means it was
    // dropped rather than shown over the newer one.
    transport.reply(200, historyPage(2));
    model.setSearchText(QStringLiteral("a"));
    scheduler.advance(HistoryViewModel::searchDelaySeconds);

    EXPECT_EQ(transport.pathOf(1), "/api/v1/usage/history?limit=50&offset=0&search=a");
    EXPECT_EQ(transport.pathOf(2), "/api/v1/usage/history?limit=50&offset=0&search=ab");
    EXPECT_EQ(ids(), QStringList{QStringLiteral("h1")});
    // Loading has ended, even though the discarded answer was the last one handled.
    EXPECT_FALSE(model.isLoading());
}

TEST_F(HistoryViewModelTest, ShowsLoadingFailedEmptyOrTheList)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray answer;
        Content whileLoading;
        Content after;
        QString errorMessage;
    };
    const QList<Case> cases = {
        {"records", 200, historyPage(2), Content::Loading, Content::List, {}},
        {"no records", 200, historyPage(0), Content::Loading, Content::Empty, {}},
        {"failure", 500, failure("Database is busy"), Content::Loading, Content::Failed,
         QStringLiteral("Database is busy")},
    };
    // The same model appears three times in turn, so each appear must return to Loading even after
    // a list or a failure was shown.
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        std::optional<Content> whileLoading;
        transport.onNextSend([&] { whileLoading = model.content(); });
        transport.reply(each.status, each.answer);
        model.appear();
        EXPECT_EQ(whileLoading, each.whileLoading);
        EXPECT_EQ(model.content(), each.after);
        EXPECT_EQ(model.errorMessage(), each.errorMessage);
        EXPECT_FALSE(model.isLoading());
    }
}

TEST_F(HistoryViewModelTest, AFailedReloadKeepsTheListAndSaysSoInTheToast)
{
    appearWith(historyPage(2));
    // A failed reload over rows already shown keeps the List state and its two rows, sets the
    // detail as errorMessage and toasts it after "Error: ".
    transport.reply(500, failure("Database is busy"));
    model.setSearchText(QStringLiteral("x"));
    scheduler.advance(HistoryViewModel::searchDelaySeconds);

    EXPECT_EQ(model.content(), Content::List);
    EXPECT_EQ(model.items()->count(), 2);
    EXPECT_EQ(model.errorMessage(), QStringLiteral("Database is busy"));
    EXPECT_EQ(model.toast()->message(), QStringLiteral("Error: Database is busy"));

    // "Try Again" clears the error while it runs and shows the new page.
    transport.reply(200, historyPage(1));
    // The reply is handled before load returns here, so the checks right after it see the finished
    // reload.
    model.load();
    EXPECT_EQ(model.errorMessage(), QString());
    EXPECT_EQ(model.items()->count(), 1);
}

TEST_F(HistoryViewModelTest, AsksForTheFirstPageOfFiftyOnlyAndShowsItWhole)
{
    // Fifty records fill a whole page; marks on h2 and h50 check that the page's last row is
    // handled like the others.
    appearWith(historyPage(50, {2, 50}));
    EXPECT_EQ(requestLines(), QStringList{QStringLiteral("GET /api/v1/usage/history?limit=50&offset=0")});
    EXPECT_EQ(model.items()->count(), 50);
    EXPECT_TRUE(marked(Mark::Favorite, "h2"));
    EXPECT_TRUE(marked(Mark::Favorite, "h50"));
    EXPECT_FALSE(marked(Mark::Favorite, "h1"));
    // Ten seconds of clock bring no follow-up request, so nothing pages beyond the first fifty.
    scheduler.advance(10);
    EXPECT_EQ(transport.requests().size(), 1) << "asked for more than the first page";
}

TEST_F(HistoryViewModelTest, AnAbsentFavouriteMarkCountsAsNotMarked)
{
    // The record lacks is_favorited and skill_name; it must still load, reading as not a favourite
    // with an empty skill name.
    QJsonObject unmarked = historyRecord(1);
    unmarked.remove(QStringLiteral("is_favorited"));
    unmarked.remove(QStringLiteral("skill_name"));
    appearWith(historyPage(QJsonArray{unmarked}));
    ASSERT_EQ(model.items()->count(), 1);
    EXPECT_FALSE(marked(Mark::Favorite, "h1"));
    const QModelIndex row = model.items()->index(0);
    EXPECT_EQ(row.data(RecordListModel::SkillNameRole).toString(), QString());
    EXPECT_FALSE(row.data(RecordListModel::FavoriteRole).toBool());
}

TEST_F(HistoryViewModelTest, SelectionModeSelectsRowsAndLeavingItForgetsThem)
{
    appearWith(historyPage(3));
    model.rowClicked(QStringLiteral("h1"));
    EXPECT_EQ(model.selectedCount(), 0) << "a click outside selection mode selected";

    model.toggleSelectionMode();
    model.rowClicked(QStringLiteral("h1"));
    model.toggleSelection(QStringLiteral("h2"));
    model.toggleSelection(QStringLiteral("h3"));
    // h1 by click, h2 and h3 by toggle, then a click on h3 toggles it off again, leaving h1 and
    // h2: two selected.
    model.rowClicked(QStringLiteral("h3"));
    EXPECT_EQ(model.selectedCount(), 2);
    EXPECT_TRUE(model.canDeleteSelected());
    EXPECT_EQ(model.deleteSelectedTitle(), QStringLiteral("Delete (2)"));
    // Row 1 is h2, one of the two still selected.
    EXPECT_TRUE(model.items()->index(1).data(RecordListModel::SelectedRole).toBool());

    // Leaving selection mode forgets the selection, and entering again starts empty.
    model.toggleSelectionMode();
    EXPECT_EQ(model.selectedCount(), 0);
    EXPECT_FALSE(model.canDeleteSelected());
    model.toggleSelectionMode();
    EXPECT_FALSE(model.canDeleteSelected()) << "offered to delete an empty selection";
}

TEST_F(HistoryViewModelTest, DeletingTheSelectionRemovesItsRowsOrKeepsEverythingOnFailure)
{
    // Both outcomes run on one fixture; appearWith is called again each pass, and requests pile up
    // across passes.
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "succeeds" : "fails");
        appearWith(historyPage(4, {2}));
        model.toggleSelectionMode();
        model.toggleSelection(QStringLiteral("h2"));
        model.toggleSelection(QStringLiteral("h3"));
        // Two selected ids give the plural wording, with the count in both the message and the
        // button.
        model.requestDeleteSelected();
        EXPECT_EQ(model.confirmation(), Confirmation::DeleteSelected);
        EXPECT_EQ(model.confirmationTitle(), QStringLiteral("Delete Selected"));
        EXPECT_EQ(model.confirmationMessage(),
                  QStringLiteral("Are you sure you want to delete 2 selected items? This action cannot be undone."));
        EXPECT_EQ(model.confirmationAction(), QStringLiteral("Delete 2 items"));

        bool deletingWhileSent = false;
        transport.onNextSend([&] { deletingWhileSent = model.isDeleting(); });
        // The backend's own count is told, whatever the selection held.
        transport.reply(succeeds ? 200 : 500, succeeds ? deleted(5) : failure("Database is busy"));
        // Requests from earlier passes are still recorded, so the bulk delete is found at this
        // index.
        const qsizetype sent = transport.requests().size();
        model.confirm();
        EXPECT_EQ(model.confirmation(), Confirmation::None);
        ASSERT_EQ(transport.requests().size(), sent + 1);
        EXPECT_EQ(transport.pathOf(sent), "/api/v1/usage/history/delete-bulk");
        QStringList sentIds;
        for (const QJsonValue &id : bodyOf(sent).value(QStringLiteral("ids")).toArray()) {
            sentIds.append(id.toString());
        }
        // Sorted so the check does not depend on the order the ids were sent in.
        sentIds.sort();
        EXPECT_EQ(sentIds, (QStringList{QStringLiteral("h2"), QStringLiteral("h3")}));
        EXPECT_TRUE(deletingWhileSent);
        EXPECT_FALSE(model.isDeleting());
        // Success removes h2 and h3 along with h2's favourite mark, leaves selection mode and
        // toasts the backend's 5 rather than the 2 selected; failure keeps all four rows, the
        // selection and its mode.
        if (succeeds) {
            EXPECT_EQ(ids(), (QStringList{QStringLiteral("h1"), QStringLiteral("h4")}));
            EXPECT_FALSE(marked(Mark::Favorite, "h2"));
            EXPECT_EQ(model.selectedCount(), 0);
            EXPECT_FALSE(model.isSelectionMode());
            EXPECT_EQ(model.toast()->message(), QStringLiteral("5 items deleted"));
        } else {
            EXPECT_EQ(model.items()->count(), 4);
            EXPECT_EQ(model.selectedCount(), 2);
            EXPECT_TRUE(model.isSelectionMode());
            EXPECT_EQ(model.toast()->message(), QStringLiteral("Error: Database is busy"));
        }
    }
}

TEST_F(HistoryViewModelTest, DeletingOneRecordAsksFirstAndClosesItsDetailSheet)
{
    appearWith(historyPage(3, {2}));
    model.toggleSelectionMode();
    model.toggleSelection(QStringLiteral("h2"));
    // h2 is both selected and shown in the detail sheet, so deleting it must clear both.
    model.openDetail(QStringLiteral("h2"));
    ASSERT_TRUE(model.detail()->isOpen());

    model.requestDelete(QStringLiteral("h2"));
    EXPECT_EQ(model.confirmationTitle(), QStringLiteral("Delete Item"));
    EXPECT_EQ(model.confirmationMessage(), QStringLiteral("Are you sure you want to delete this history item?"));
    EXPECT_EQ(model.confirmationAction(), QStringLiteral("Delete"));
    // Cancel drops the pending question without touching the sheet or the backend.
    model.cancelConfirmation();
    EXPECT_EQ(transport.requests().size(), 1) << "deleted without a confirmation";
    EXPECT_TRUE(model.detail()->isOpen());

    // Starts true, so the check fails if the sheet stays open or no request is sent.
    bool detailOpenWhileSent = true;
    transport.onNextSend([&] { detailOpenWhileSent = model.detail()->isOpen(); });
    transport.reply(200, deleted(1));
    model.requestDelete(QStringLiteral("h2"));
    model.confirm();
    EXPECT_EQ(requestLines().last(), QStringLiteral("DELETE /api/v1/usage/history/h2"));
    EXPECT_FALSE(detailOpenWhileSent);
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("h1"), QStringLiteral("h3")}));
    EXPECT_EQ(model.selectedCount(), 0);
    EXPECT_FALSE(marked(Mark::Favorite, "h2"));
    EXPECT_EQ(model.toast()->message(), QStringLiteral("Item deleted"));

    // A 404 with an empty body comes out as "Resource not found" here, and h3 stays listed.
    transport.reply(404, {});
    model.requestDelete(QStringLiteral("h3"));
    model.confirm();
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("h1"), QStringLiteral("h3")}));
    EXPECT_EQ(model.toast()->message(), QStringLiteral("Error: Resource not found"));
}

TEST_F(HistoryViewModelTest, DeletingTheLastRecordShowsTheEmptyState)
{
    appearWith(historyPage(1));
    transport.reply(200, deleted(1));
    model.requestDelete(QStringLiteral("h1"));
    model.confirm();
    EXPECT_EQ(model.content(), Content::Empty);
    EXPECT_FALSE(model.canClearAll());
}

TEST_F(HistoryViewModelTest, TheClearAllQuestionNamesANumberOnlyWhenItKnowsIt)
{
    struct Case
    {
        const char *name;
        int loaded;
        QString search;
        QString message;
    };
    // The hedged wording, used whenever rows beyond those loaded may exist.
    const QString promised = QStringLiteral("Are you sure you want to delete all history items, including those not "
                                            "shown here? This action cannot be undone.");
    // The count is named only when fewer than a page loaded and no search narrowed them: 3 rows
    // give "all 3", while 50 rows may have more behind them and search results hide the rest.
    const QList<Case> cases = {
        {"fewer than a page",
         3,
         {},
         QStringLiteral("Are you sure you want to delete all 3 history items? This action cannot be undone.")},
        {"a whole page, maybe more behind it", 50, {}, promised},
        {"a search's results", 3, QStringLiteral("code"), promised},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        appearWith(historyPage(each.loaded));
        // Search cases load the term once more through the debounce before asking.
        if (!each.search.isEmpty()) {
            transport.reply(200, historyPage(each.loaded));
            model.setSearchText(each.search);
            scheduler.advance(HistoryViewModel::searchDelaySeconds);
        }
        model.requestClearAll();
        EXPECT_EQ(model.confirmationTitle(), QStringLiteral("Clear All History"));
        EXPECT_EQ(model.confirmationMessage(), each.message);
        EXPECT_EQ(model.confirmationAction(), QStringLiteral("Clear All"));
        // Cancelling leaves no confirmation behind for the next case.
        model.cancelConfirmation();
    }
}

TEST_F(HistoryViewModelTest, ClearingEverythingEmptiesTheScreenAndTellsTheBackendsCount)
{
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "succeeds" : "fails");
        // A full page of 50 with h1 marked and selected, so success must clear marks and selection
        // alike.
        appearWith(historyPage(50, {1}));
        model.toggleSelectionMode();
        model.toggleSelection(QStringLiteral("h1"));
        // The backend's 120 exceeds the 50 rows loaded; the success toast reports 120.
        transport.reply(succeeds ? 200 : 500, succeeds ? deleted(120) : failure("Database is busy"));
        model.requestClearAll();
        model.confirm();
        EXPECT_EQ(requestLines().last(), QStringLiteral("DELETE /api/v1/usage/history"));
        if (succeeds) {
            EXPECT_EQ(model.content(), Content::Empty);
            EXPECT_FALSE(model.isSelectionMode());
            EXPECT_EQ(model.selectedCount(), 0);
            EXPECT_TRUE(model.items()->marked(Mark::Favorite).isEmpty());
            EXPECT_EQ(model.toast()->message(), QStringLiteral("120 items cleared"));
        } else {
            EXPECT_EQ(model.items()->count(), 50);
            EXPECT_EQ(model.selectedCount(), 1);
            EXPECT_EQ(model.toast()->message(), QStringLiteral("Error: Database is busy"));
        }
    }
}

TEST_F(HistoryViewModelTest, NothingIsAskedWhenThereIsNothingToDelete)
{
    appearWith(historyPage(0));
    // With no rows neither request opens a question, and confirm with none pending sends nothing
    // beyond the first load.
    model.requestClearAll();
    model.toggleSelectionMode();
    model.requestDeleteSelected();
    EXPECT_EQ(model.confirmation(), Confirmation::None);
    model.confirm();
    EXPECT_EQ(transport.requests().size(), 1);
}

TEST_F(HistoryViewModelTest, TheStarMarksAndUnmarksWithTheHistoryRecordsId)
{
    struct Case
    {
        const char *name;
        QList<int> favoritesBefore;
        int status;
        QByteArray answer;
        QString request;
        bool favoriteAfter;
        QString toast;
    };
    // Both directions use the history record's id: marking POSTs it as history_id, and unmarking
    // DELETEs /api/v1/favorites/h1 rather than an f-id. A failed mark's detail is not shown; its
    // 404 reads "Resource not found".
    const QList<Case> cases = {
        {"mark",
         {},
         201,
         favorite(1),
         QStringLiteral("POST /api/v1/favorites"),
         true,
         QStringLiteral("Added to favorites")},
        {"unmark",
         {1},
         204,
         {},
         QStringLiteral("DELETE /api/v1/favorites/h1"),
         false,
         QStringLiteral("Removed from favorites")},
        {"mark fails",
         {},
         404,
         failure("History item not found"),
         QStringLiteral("POST /api/v1/favorites"),
         false,
         QStringLiteral("Error: Resource not found")},
        // A removal's failure names only its status.
        {"unmark fails",
         {1},
         500,
         failure("Database is busy"),
         QStringLiteral("DELETE /api/v1/favorites/h1"),
         true,
         QStringLiteral("Error: Error: 500")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        CapturedLog log;
        // Each case reloads with its own favourites; the sheet for h1 is opened so that
        // detailIsToggling and detailIsFavorite can be checked.
        appearWith(historyPage(2, each.favoritesBefore));
        model.openDetail(QStringLiteral("h1"));
        bool togglingWhileSent = false;
        transport.onNextSend([&] { togglingWhileSent = model.detailIsToggling(); });
        transport.reply(each.status, each.answer);
        model.toggleFavorite(QStringLiteral("h1"));

        EXPECT_EQ(requestLines().last(), each.request);
        if (each.request.startsWith(QStringLiteral("POST"))) {
            EXPECT_EQ(bodyOf(transport.requests().size() - 1),
                      QJsonObject({{QStringLiteral("history_id"), QStringLiteral("h1")}}));
        }
        // The row is toggling while the request is out and not after it; the mark ends as the
        // outcome says in both the list and the sheet, and h2 is never touched.
        EXPECT_TRUE(togglingWhileSent);
        EXPECT_FALSE(marked(Mark::Toggling, "h1"));
        EXPECT_EQ(marked(Mark::Favorite, "h1"), each.favoriteAfter);
        EXPECT_EQ(model.detailIsFavorite(), each.favoriteAfter);
        EXPECT_FALSE(marked(Mark::Favorite, "h2"));
        EXPECT_EQ(model.toast()->message(), each.toast);
        // A failure line is logged exactly when the toast reports an error.
        EXPECT_EQ(log.contains(u"[HistoryView] Failed to toggle favorite: "),
                  each.toast.startsWith(QStringLiteral("Error")));
        // Closing the sheet lets the next case open it afresh.
        model.closeDetail();
    }
}

TEST_F(HistoryViewModelTest, ASecondStarPressWhileTheFirstRunsIsRefused)
{
    appearWith(historyPage(2));
    // Inside the hook the first request for h1 is still out: a second h1 press sends nothing,
    // while h2 gets its own reply and request.
    transport.onNextSend([&] {
        model.toggleFavorite(QStringLiteral("h1"));
        // Another record's star works meanwhile.
        transport.reply(201, favorite(2));
        model.toggleFavorite(QStringLiteral("h2"));
    });
    transport.reply(201, favorite(1));
    model.toggleFavorite(QStringLiteral("h1"));
    // Three requests: the load, h1's POST and h2's POST.
    EXPECT_EQ(transport.requests().size(), 3);
    EXPECT_TRUE(marked(Mark::Favorite, "h1"));
    EXPECT_TRUE(marked(Mark::Favorite, "h2"));
}

TEST_F(HistoryViewModelTest, ANewerToastStaysItsWholeTimeEvenWithTheSameText)
{
    for (const char *second : {"Item deleted", "Added to favorites"}) {
        SCOPED_TRACE(second);
        // The first show is at 0 s and the second at 1.5 s; the second is still shown at 3.4 s and
        // gone at 3.5 s, so visibility is timed from the newer show, repeated text included,
        // ending between 1.9 s and 2 s after it.
        model.toast()->show(QStringLiteral("Item deleted"));
        scheduler.advance(1.5);
        model.toast()->show(QString::fromLatin1(second));
        scheduler.advance(1.9);
        EXPECT_EQ(model.toast()->message(), QString::fromLatin1(second));
        scheduler.advance(0.1);
        EXPECT_FALSE(model.toast()->visible());
    }
}

TEST_F(HistoryViewModelTest, CopyPutsTheImprovedPromptOnTheClipboard)
{
    appearWith(historyPage(2));
    // Something else is on the clipboard first, so the check sees the copy replace it.
    pasteboard.setString(QStringLiteral("earlier"), false);
    model.copy(QStringLiteral("h2"));
    EXPECT_EQ(pasteboard.string(), QStringLiteral("improved prompt 2"));
    EXPECT_EQ(model.toast()->message(), QString()) << "a copy is silent";
}

TEST_F(HistoryViewModelTest, ComingBackStartsOverAndLoadsAgain)
{
    appearWith(historyPage(3, {1}));
    transport.reply(200, historyPage(3, {1}));
    model.setSearchText(QStringLiteral("prompt"));
    scheduler.advance(HistoryViewModel::searchDelaySeconds);
    model.toggleSelectionMode();
    model.toggleSelection(QStringLiteral("h1"));
    model.openDetail(QStringLiteral("h1"));
    // Search text, selection, an open sheet and a pending clear-all question are all set before
    // the screen appears again.
    model.requestClearAll();

    std::optional<Content> whileLoading;
    transport.onNextSend([&] { whileLoading = model.content(); });
    // A new term is typed, leaving its debounce pending, just before the return.
    model.setSearchText(QStringLiteral("prompt 2"));
    appearWith(historyPage(1));
    EXPECT_EQ(whileLoading, Content::Loading) << "the earlier rows stayed while loading";
    EXPECT_EQ(requestLines().last(), QStringLiteral("GET /api/v1/usage/history?limit=50&offset=0"));
    EXPECT_EQ(model.searchText(), QString());
    EXPECT_FALSE(model.isSelectionMode());
    EXPECT_EQ(model.selectedCount(), 0);
    EXPECT_FALSE(model.detail()->isOpen());
    EXPECT_EQ(model.confirmation(), Confirmation::None);
    // Three requests: the first load, the "prompt" search and the reload; the pending "prompt 2"
    // debounce was cancelled.
    scheduler.advance(1.0);
    EXPECT_EQ(transport.requests().size(), 3) << "the search typed before leaving still loaded";
}

} // namespace

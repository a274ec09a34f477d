// The favourites screen's rules against a scripted backend: the first page, its states, removing from a row and
// from the detail sheet, a failed removal.
#include "runtime/logger.h"
#include "support/historybackend.h"
#include "support/qtprinters.h"
#include "ui/models/history/favoritesviewmodel.h"

#include <gtest/gtest.h>

namespace {

using Content = RecordScreenModel::Content;

// The fixture is itself a HistoryBackend, and base classes are built before members, so the
// history service, scheduler and pasteboard already exist when model below is constructed from
// them.
class FavoritesViewModelTest : public ::testing::Test, public HistoryBackend
{
protected:
    void appearWith(const QByteArray &page) { HistoryBackend::appearWith(model, page); }
    QStringList ids() const { return idsOf(model); }

    FavoritesViewModel model{history, scheduler, pasteboard};
};

TEST_F(FavoritesViewModelTest, LoadsTheFirstPageOfFiftyIntoItsStates)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray answer;
        Content after;
        QString errorMessage;
    };
    // One reply per case: two favourites give the list, none gives the empty state, and a 503 with
    // a detail shows that detail as the error message.
    const QList<Case> cases = {
        {"favourites", 200, favoritesPage({1, 2}), Content::List, {}},
        {"none", 200, favoritesPage({}), Content::Empty, {}},
        {"failure", 503, failure("Try later"), Content::Failed, QStringLiteral("Try later")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        std::optional<Content> whileLoading;
        // The hook runs as the request goes out, before its reply is handled, so it samples the
        // mid-load state; with no request sent the optional stays empty and the Loading check
        // fails.
        transport.onNextSend([&] { whileLoading = model.content(); });
        transport.reply(each.status, each.answer);
        model.appear();
        EXPECT_EQ(requestLines().last(), QStringLiteral("GET /api/v1/favorites?limit=50&offset=0"));
        EXPECT_EQ(whileLoading, Content::Loading);
        EXPECT_EQ(model.content(), each.after);
        EXPECT_EQ(model.errorMessage(), each.errorMessage);
    }
}

TEST_F(FavoritesViewModelTest, RemoveInARowTakesItOutOnceTheBackendAgrees)
{
    appearWith(favoritesPage({1, 2, 3}));
    bool stillListedWhileSent = false;
    // Sampled as the DELETE leaves: the row must still be listed then, so removal waits for the
    // backend to agree instead of hiding the row first.
    transport.onNextSend([&] { stillListedWhileSent = model.items()->find(QStringLiteral("f2")) != nullptr; });
    transport.reply(204);
    model.remove(QStringLiteral("f2"));
    EXPECT_EQ(requestLines().last(), QStringLiteral("DELETE /api/v1/favorites/f2"));
    EXPECT_TRUE(stillListedWhileSent);
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("f1"), QStringLiteral("f3")}));
}

TEST_F(FavoritesViewModelTest, TheDetailSheetClosesAtOnceWhenItRemovesItsFavourite)
{
    appearWith(favoritesPage({1, 2}));
    model.openDetail(QStringLiteral("f1"));
    ASSERT_TRUE(model.detail()->isOpen());
    EXPECT_EQ(model.detail()->outputText(), QStringLiteral("improved prompt 1"));
    // favoritesPage gives n = 1 a tokens_used of 10 + 1 = 11, shown here as a sentence.
    EXPECT_EQ(model.detail()->tokensText(), QStringLiteral("11 tokens used"));

    // Starts true, so a sheet that stays open or a request never sent both fail the check below.
    bool openWhileSent = true;
    transport.onNextSend([&] { openWhileSent = model.detail()->isOpen(); });
    transport.reply(204);
    model.removeShownDetail();
    EXPECT_FALSE(openWhileSent);
    EXPECT_EQ(ids(), QStringList{QStringLiteral("f2")});
}

TEST_F(FavoritesViewModelTest, AFailedRemovalKeepsTheRowAndSaysWhy)
{
    CapturedLog log;
    appearWith(favoritesPage({1, 2}));
    // A 404 with an empty body: the log names only the status, and the toast puts its own "Error:
    // " in front of that text, so the word appears twice.
    transport.reply(404, {});
    model.remove(QStringLiteral("f1"));
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("f1"), QStringLiteral("f2")}));
    EXPECT_TRUE(log.contains(u"[FavoritesView] Failed to remove favorite: Error: 404"));
    EXPECT_EQ(model.toast()->message(), QStringLiteral("Error: Error: 404"));
}

TEST_F(FavoritesViewModelTest, CopyPutsTheImprovedPromptOnTheClipboard)
{
    appearWith(favoritesPage({1, 2}));
    // The copied text is the favourite's output_text, which favoritesPage sets to "improved prompt
    // n".
    model.copy(QStringLiteral("f2"));
    EXPECT_EQ(pasteboard.string(), QStringLiteral("improved prompt 2"));
}

} // namespace

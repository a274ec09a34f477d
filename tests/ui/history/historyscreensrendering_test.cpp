// The history and favourites screens drawn offscreen in the light and the dark palette, in each of their states,
// from a fifty-record backend page: their texts and enabled controls are checked, and the pictures kept under the
// build folder (artifacts/ui/<screen>-<state>-<theme>.png).
#include "darkpalette.h"
#include "eventpump.h"
#include "history/historyfixture.h"
#include "quickitems.h"
#include "support/historybackend.h"
#include "ui/models/history/favoritesviewmodel.h"
#include "ui/models/history/historyviewmodel.h"
#include "ui/uiengine.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// A palette and the name used in artifact file names and in SCOPED_TRACE; each test draws every
// screen once for each entry of themes.
struct Theme
{
    const char *name;
    QPalette palette;
};

const QList<Theme> themes = {{"light", QPalette()}, {"dark", darkPalette()}};

// Body of the 503 reply in showEmptyAndFailed; the failed state is expected to show its detail
// text as its description.
const QByteArray busy = R"({"detail":"The history is not available right now"})";

// The fake transport, scheduler, history service and pasteboard come from HistoryBackend. A test
// queues replies with transport.reply before the action that sends the request, and time moves
// only through scheduler.advance.
class HistoryScreensTest : public ::testing::Test, public HistoryBackend
{
protected:
    // Resets the engine and the application palette, so the next test starts from the default
    // palette with no view left open.
    void TearDown() override
    {
        m_ui.reset();
        QGuiApplication::setPalette(QPalette());
    }

    // The screen `name` of a fresh engine, shown offscreen in `theme` with `model`.
    QQuickView *show(const QString &name, QObject *model, const Theme &theme)
    {
        // The old engine and its views go before the palette changes and a new engine is made, so
        // each view is built under the palette of `theme`. When no view comes back, the EXPECT
        // records the failure and null is returned; callers stop on that with ASSERT_NE.
        m_ui.reset();
        QGuiApplication::setPalette(theme.palette);
        m_ui = std::make_unique<UiEngine>();
        QQuickView *view =
            m_ui->view(QStringLiteral("history/") + name, {{QStringLiteral("model"), QVariant::fromValue(model)}});
        EXPECT_NE(view, nullptr) << name.toStdString();
        if (view == nullptr) {
            return nullptr;
        }
        // The window takes the root item's size, which the tests check, such as 500 by 472 for the
        // history screen.
        view->setResizeMode(QQuickView::SizeViewToRootObject);
        view->show();
        // Waits for the window to be exposed before any item is looked up or grabbed.
        EXPECT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
        return view;
    }

    // Records a failure when no item has that name, and returns null.
    static QQuickItem *item(QQuickView *view, const QString &name)
    {
        QQuickItem *found = findQuickItem(view->contentItem(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Unlike item, a missing item is no failure here and counts as not shown, so polling loops can
    // wait for an item to appear or disappear.
    static bool shown(QQuickView *view, const QString &name)
    {
        QQuickItem *found = findQuickItem(view->contentItem(), name);
        return found != nullptr && found->isVisible();
    }
    static QString text(QQuickView *view, const QString &name)
    {
        QQuickItem *found = item(view, name);
        return found != nullptr ? found->property("text").toString() : QString();
    }
    // Presses through the control's accessibility press action rather than a mouse event. An
    // ASSERT here leaves only this helper, so a failed press is recorded but the calling test
    // carries on.
    static void press(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // The first row of the list, once it is laid out.
    static QQuickItem *firstRow(QQuickView *view)
    {
        QQuickItem *list = item(view, QStringLiteral("recordList"));
        if (list == nullptr) {
            return nullptr;
        }
        QQuickItem *row = nullptr;
        // Polls because the list creates its delegates after the model fills. When row0 never
        // appears, the poll's result is dropped and null is returned.
        pumpEventsUntil([&] {
            row = findQuickItem(list, QStringLiteral("row0"));
            return row != nullptr;
        });
        return row;
    }

    void saveArtifact(QQuickView *view, const QString &screen, const QString &state, const Theme &theme)
    {
        // Animations of the sheets and toast settle first.
        pumpEventsUntil([] { return false; }, 350);
        // LUMORA_ARTIFACT_DIR is set at build time. The pump above has a predicate that never
        // holds, so it runs its whole 350 before the grab. mkpath creates the folder and any
        // missing parents.
        const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
        QDir().mkpath(folder);
        // Screen history, state populated and theme dark give history-populated-dark.png in that
        // folder.
        const QString file =
            QStringLiteral("%1/%2-%3-%4.png").arg(folder, screen, state, QString::fromLatin1(theme.name));
        // A failed save is an EXPECT failure naming the file; the test goes on.
        EXPECT_TRUE(view->grabWindow().save(file)) << file.toStdString();
    }

    // The screen coming back to an empty page, then to a failed load; both drawn.
    void showEmptyAndFailed(QQuickView *view, RecordScreenModel &model, const QByteArray &emptyPage,
                            const QString &screen, const Theme &theme)
    {
        // Empty first, then failed. Each pass queues the reply, calls appear to reload as a
        // returning screen would, and waits for the matching state item before drawing it. A
        // timeout ends this helper, not the test.
        for (const bool fails : {false, true}) {
            transport.reply(fails ? 503 : 200, fails ? busy : emptyPage);
            model.appear();
            const QString state = fails ? QStringLiteral("failedState") : QStringLiteral("emptyState");
            ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, state); }));
            saveArtifact(view, screen, fails ? QStringLiteral("failed") : QStringLiteral("empty"), theme);
        }
    }

    // The description under the empty or failed state's title.
    static QString stateDescription(QQuickView *view, const char *state)
    {
        // Looks for the item named description inside the given state item, so the empty and
        // failed states' texts are read apart.
        return findQuickItem(item(view, QString::fromLatin1(state)), QStringLiteral("description"))
            ->property("text")
            .toString();
    }

    // Created by show and reset by each test at the end of a theme's pass, so the views go before
    // the model declared in the loop body.
    std::unique_ptr<UiEngine> m_ui;
};

TEST_F(HistoryScreensTest, HistoryShowsItsStatesAndFiftyRecords)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        // A new model for each theme, so the second pass starts with no selection, search or
        // favourite change left from the first.
        HistoryViewModel model(history, scheduler, pasteboard);

        // Loading: the first page is on its way.
        transport.delayNextAnswer(scheduler, 1.0);
        transport.reply(200, historyfixture::historyPage(50));
        QQuickView *view = show(QStringLiteral("HistoryView"), &model, theme);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->size(), QSize(500, 472));
        EXPECT_TRUE(shown(view, QStringLiteral("loadingText")));
        EXPECT_EQ(text(view, QStringLiteral("loadingText")), QStringLiteral("Loading history..."));
        EXPECT_FALSE(shown(view, QStringLiteral("clearAll")));
        saveArtifact(view, QStringLiteral("history"), QStringLiteral("loading"), theme);

        // Populated.
        scheduler.advance(1.0);
        ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("recordList")); }));
        EXPECT_EQ(item(view, QStringLiteral("recordList"))->property("count").toInt(), 50);
        QQuickItem *row = firstRow(view);
        ASSERT_NE(row, nullptr);
        // row0 is record 1: kind 0, and a favourite since 1%3 is 1, hence this input text and the
        // Saved label. Outside selection mode the row's delete button shows and its selection box
        // is hidden.
        EXPECT_EQ(findQuickItem(row, QStringLiteral("inputPreview"))->property("text").toString(),
                  QStringLiteral("Write a haiku about autumn rain"));
        EXPECT_EQ(findQuickItem(row, QStringLiteral("favorite"))->property("text").toString(), QStringLiteral("Saved"));
        EXPECT_TRUE(findQuickItem(row, QStringLiteral("delete"))->isVisible());
        EXPECT_FALSE(findQuickItem(row, QStringLiteral("selectRow"))->isVisible());
        EXPECT_TRUE(shown(view, QStringLiteral("clearAll")));
        EXPECT_TRUE(item(view, QStringLiteral("clearAll"))->isEnabled());
        EXPECT_EQ(text(view, QStringLiteral("selectMode")), QStringLiteral("Select"));
        EXPECT_FALSE(shown(view, QStringLiteral("deleteSelected")));
        saveArtifact(view, QStringLiteral("history"), QStringLiteral("populated"), theme);

        // A search term shows the clear button.
        transport.reply(200, historyfixture::historyPage(3));
        model.setSearchText(QStringLiteral("haiku"));
        scheduler.advance(HistoryViewModel::searchDelaySeconds);
        EXPECT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("clearSearch")); }));
        EXPECT_EQ(text(view, QStringLiteral("search")), QStringLiteral("haiku"));
        // Clearing the search reloads, so the full page is queued before the press.
        transport.reply(200, historyfixture::historyPage(50));
        press(item(view, QStringLiteral("clearSearch")));
        EXPECT_TRUE(pumpEventsUntil([&] { return !shown(view, QStringLiteral("clearSearch")); }));

        // Selection mode with two records selected.
        press(item(view, QStringLiteral("selectMode")));
        // h1 and h2 are the first two records. Two selections give the Delete (2) label and, on
        // the confirmation, Delete 2 items.
        model.toggleSelection(QStringLiteral("h1"));
        model.toggleSelection(QStringLiteral("h2"));
        ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("deleteSelected")); }));
        EXPECT_EQ(text(view, QStringLiteral("deleteSelected")), QStringLiteral("Delete (2)"));
        EXPECT_EQ(text(view, QStringLiteral("selectMode")), QStringLiteral("Done"));
        row = firstRow(view);
        EXPECT_TRUE(findQuickItem(row, QStringLiteral("selectRow"))->isVisible());
        EXPECT_FALSE(findQuickItem(row, QStringLiteral("delete"))->isVisible());
        saveArtifact(view, QStringLiteral("history"), QStringLiteral("selection"), theme);

        // The question before deleting the selection.
        press(item(view, QStringLiteral("deleteSelected")));
        ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("confirmationMessage")); }));
        EXPECT_EQ(text(view, QStringLiteral("confirmationTitle")), QStringLiteral("Delete Selected"));
        EXPECT_EQ(text(view, QStringLiteral("confirmationAction")), QStringLiteral("Delete 2 items"));
        saveArtifact(view, QStringLiteral("history"), QStringLiteral("confirm-delete-selected"), theme);
        // Cancel leaves the confirmation at None. Pressing selectMode again, now labelled Done,
        // leaves selection mode before the next step.
        press(item(view, QStringLiteral("confirmationCancel")));
        EXPECT_EQ(model.confirmation(), HistoryViewModel::Confirmation::None);
        press(item(view, QStringLiteral("selectMode")));

        // A favourite change on its way: the button turns to a spinner and refuses presses.
        transport.delayNextAnswer(scheduler, 1.0);
        transport.reply(204);
        row = firstRow(view);
        press(findQuickItem(row, QStringLiteral("favorite")));
        EXPECT_TRUE(pumpEventsUntil([&] { return !findQuickItem(row, QStringLiteral("favorite"))->isEnabled(); }));
        EXPECT_TRUE(
            findQuickItem(findQuickItem(row, QStringLiteral("favorite")), QStringLiteral("spinner"))->isVisible());
        scheduler.advance(1.0);
        EXPECT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("toastText")); }));
        EXPECT_EQ(text(view, QStringLiteral("toastText")), QStringLiteral("Removed from favorites"));
        EXPECT_EQ(findQuickItem(row, QStringLiteral("favorite"))->property("text").toString(), QStringLiteral("Save"));
        saveArtifact(view, QStringLiteral("history"), QStringLiteral("toast"), theme);
        // Moves the fake clock on two more seconds before the detail sheet is opened.
        scheduler.advance(2.0);

        // The detail sheet.
        press(findQuickItem(row, QStringLiteral("view")));
        ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("detailTitle")); }));
        EXPECT_EQ(text(view, QStringLiteral("detailTitle")), QStringLiteral("Prompt Details"));
        // 121 is 120+1 from the fixture. The favourite button offers to add because the record was
        // just removed.
        EXPECT_EQ(text(view, QStringLiteral("detailTokens")), QStringLiteral("121 tokens used"));
        EXPECT_EQ(text(view, QStringLiteral("detailFavorite")), QStringLiteral("Add to Favorites"));
        saveArtifact(view, QStringLiteral("history"), QStringLiteral("detail"), theme);
        press(item(view, QStringLiteral("detailClose")));
        EXPECT_FALSE(model.detail()->isOpen());

        // The question before clearing everything.
        press(item(view, QStringLiteral("clearAll")));
        ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("confirmationMessage")); }));
        EXPECT_EQ(text(view, QStringLiteral("confirmationTitle")), QStringLiteral("Clear All History"));
        saveArtifact(view, QStringLiteral("history"), QStringLiteral("confirm-clear-all"), theme);
        press(item(view, QStringLiteral("confirmationCancel")));

        // Empty and failed, on coming back.
        showEmptyAndFailed(view, model, historyfixture::historyPage(0), QStringLiteral("history"), theme);
        EXPECT_FALSE(shown(view, QStringLiteral("clearAll")));
        // The failed state shows the backend's detail text. Its action retries, and with a full
        // page queued the list comes back.
        EXPECT_EQ(stateDescription(view, "failedState"), QStringLiteral("The history is not available right now"));
        transport.reply(200, historyfixture::historyPage(50));
        press(findQuickItem(item(view, QStringLiteral("failedState")), QStringLiteral("action")));
        EXPECT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("recordList")); }));
        // The engine and its views go before the model, a local of this pass, is destroyed.
        m_ui.reset();
    }
}

TEST_F(HistoryScreensTest, FavoritesShowItsStatesAndTheDetailSheet)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        FavoritesViewModel model(history, scheduler, pasteboard);

        // Loading works as for history: the page is held one fake second.
        transport.delayNextAnswer(scheduler, 1.0);
        transport.reply(200, historyfixture::favoritesPage(50));
        QQuickView *view = show(QStringLiteral("FavoritesView"), &model, theme);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(text(view, QStringLiteral("loadingText")), QStringLiteral("Loading favorites..."));
        saveArtifact(view, QStringLiteral("favorites"), QStringLiteral("loading"), theme);

        scheduler.advance(1.0);
        ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("recordList")); }));
        // Only the favourited records of the 50 are listed: n=1,4,…,49, which is 17.
        EXPECT_EQ(item(view, QStringLiteral("recordList"))->property("count").toInt(), 17);
        QQuickItem *row = firstRow(view);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(findQuickItem(row, QStringLiteral("remove"))->property("text").toString(), QStringLiteral("Remove"));
        saveArtifact(view, QStringLiteral("favorites"), QStringLiteral("populated"), theme);

        press(findQuickItem(row, QStringLiteral("view")));
        ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, QStringLiteral("detailTitle")); }));
        EXPECT_EQ(text(view, QStringLiteral("detailTitle")), QStringLiteral("Favorite Prompt"));
        saveArtifact(view, QStringLiteral("favorites"), QStringLiteral("detail"), theme);
        press(item(view, QStringLiteral("detailCopy")));
        // Copying puts the opened record's output text on the fake pasteboard.
        EXPECT_EQ(pasteboard.string(), model.detail()->outputText());

        // Removed from the sheet: it closes at once, the row goes when the backend agrees.
        transport.reply(204);
        press(item(view, QStringLiteral("detailRemove")));
        EXPECT_FALSE(model.detail()->isOpen());
        // 17 rows less the removed one.
        EXPECT_EQ(model.items()->count(), 16);

        showEmptyAndFailed(view, model, historyfixture::favoritesPage(0), QStringLiteral("favorites"), theme);
        EXPECT_EQ(stateDescription(view, "emptyState"),
                  QStringLiteral("Add prompts to favorites from History to access them quickly"));
        m_ui.reset();
    }
}

} // namespace

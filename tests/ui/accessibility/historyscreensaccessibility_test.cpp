// The history and favourites screens over the accessibility bus, with fifty records, a selection, the detail
// sheets and a confirmation open: every control is named, and a screen reader's "Press" works on them.
#include "accessibilitywalk.h"
#include "eventpump.h"
#include "history/historyfixture.h"
#include "support/historybackend.h"
#include "ui/models/history/favoritesviewmodel.h"
#include "ui/models/history/historyviewmodel.h"
#include "ui/uiengine.h"

#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// Both view models are built over the history, scheduler and pasteboard the fixture inherits from
// HistoryBackend, so replies queued on its transport serve both screens.
class HistoryScreensAccessibilityTest : public ::testing::Test, public HistoryBackend
{
protected:
    // Opens the QML screen history/<name> with `model` bound, and returns once its window is
    // exposed, so the walk that follows can find it. A failed ASSERT here returns only from this
    // helper, and the test then goes on.
    void show(const QString &name, QObject *model)
    {
        QQuickView *view =
            m_ui.view(QStringLiteral("history/") + name, {{QStringLiteral("model"), QVariant::fromValue(model)}});
        ASSERT_NE(view, nullptr) << name.toStdString();
        view->show();
        ASSERT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
    }

    HistoryViewModel m_historyModel{history, scheduler, pasteboard};
    FavoritesViewModel m_favoritesModel{history, scheduler, pasteboard};
    UiEngine m_ui;
};

TEST_F(HistoryScreensAccessibilityTest, EveryControlHasANameAndPressesWork)
{
    // Each reply is queued before the screen whose load it answers is shown; fifty records give
    // each screen a long list to walk.
    transport.reply(200, historyfixture::historyPage(50));
    show(QStringLiteral("HistoryView"), &m_historyModel);
    transport.reply(200, historyfixture::favoritesPage(50));
    show(QStringLiteral("FavoritesView"), &m_favoritesModel);
    // A third history page is queued before the search is cleared and set again, so a request made
    // during these calls has an answer; the test ends by counting exactly three requests.
    m_historyModel.setSearchText(QStringLiteral("rain"));
    transport.reply(200, historyfixture::historyPage(50));
    m_historyModel.clearSearch();
    m_historyModel.setSearchText(QStringLiteral("rain"));

    // Unnamed controls come back one per line, so a failure prints each of them; the empty string
    // means there are none.
    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");

    // Selection mode, then the sheets and a question on top.
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Select")));
    ASSERT_TRUE(pumpEventsUntil([&] { return m_historyModel.isSelectionMode(); }));
    // The selection and both detail sheets are set on the models directly; only the buttons are
    // pressed over the bus.
    m_historyModel.toggleSelection(QStringLiteral("h1"));
    m_historyModel.openDetail(QStringLiteral("h2"));
    m_favoritesModel.openDetail(QStringLiteral("f1"));
    // The predicate is never true, so this is a fixed wait that lets the new sheets reach the bus
    // before the walk.
    pumpEventsUntil([] { return false; }, 300);
    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Delete")));
    ASSERT_TRUE(pumpEventsUntil([&] { return m_historyModel.isConfirming(); }));
    pumpEventsUntil([] { return false; }, 300);
    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Cancel")));
    EXPECT_TRUE(pumpEventsUntil([&] { return !m_historyModel.isConfirming(); }));
    // Three requests are the three queued loads; a fourth would mean pressing Cancel still sent
    // the delete.
    EXPECT_EQ(transport.requests().size(), 3) << "deleted on Cancel";
}

} // namespace

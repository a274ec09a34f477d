// The history and favourites screens over the accessibility bus, with fifty records, a selection, the detail
// sheets and a confirmation open: every control is named, and a screen reader's "Press" works on them.
#include "accessibilitywalk.h"
#include "backend/apiclient.h"
#include "backend/historyservice.h"
#include "eventpump.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakehttptransport.h"
#include "fakes/fakeidentityclient.h"
#include "history/historyfixture.h"
#include "runtime/manualscheduler.h"
#include "ui/models/history/favoritesviewmodel.h"
#include "ui/models/history/historyviewmodel.h"
#include "ui/uiengine.h"

#include <QQuickView>

#include <gtest/gtest.h>

namespace {

class HistoryScreensAccessibilityTest : public ::testing::Test
{
protected:
    HistoryScreensAccessibilityTest() { m_client.setAccessToken(QStringLiteral("token")); }

    void show(const QString &name, QObject *model)
    {
        QQuickView *view =
            m_ui.view(QStringLiteral("history/") + name, {{QStringLiteral("model"), QVariant::fromValue(model)}});
        ASSERT_NE(view, nullptr) << name.toStdString();
        view->show();
        ASSERT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
    }

    ManualScheduler m_scheduler;
    FakeHttpTransport m_transport;
    FakeIdentityClient m_identity;
    APIClient m_client{QStringLiteral("http://127.0.0.1:8765"), m_transport, m_identity};
    HistoryService m_history{m_client};
    FakePasteboard m_pasteboard{m_scheduler};
    HistoryViewModel m_historyModel{m_history, m_scheduler, m_pasteboard};
    FavoritesViewModel m_favoritesModel{m_history, m_scheduler, m_pasteboard};
    UiEngine m_ui;
};

TEST_F(HistoryScreensAccessibilityTest, EveryControlHasANameAndPressesWork)
{
    m_transport.reply(200, historyfixture::historyPage(50));
    show(QStringLiteral("HistoryView"), &m_historyModel);
    m_transport.reply(200, historyfixture::favoritesPage(50));
    show(QStringLiteral("FavoritesView"), &m_favoritesModel);
    m_historyModel.setSearchText(QStringLiteral("rain"));
    m_transport.reply(200, historyfixture::historyPage(50));
    m_historyModel.clearSearch();
    m_historyModel.setSearchText(QStringLiteral("rain"));

    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");

    // Selection mode, then the sheets and a question on top.
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Select")));
    ASSERT_TRUE(pumpEventsUntil([&] { return m_historyModel.isSelectionMode(); }));
    m_historyModel.toggleSelection(QStringLiteral("h1"));
    m_historyModel.openDetail(QStringLiteral("h2"));
    m_favoritesModel.openDetail(QStringLiteral("f1"));
    pumpEventsUntil([] { return false; }, 300);
    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Delete")));
    ASSERT_TRUE(pumpEventsUntil([&] { return m_historyModel.isConfirming(); }));
    pumpEventsUntil([] { return false; }, 300);
    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Cancel")));
    EXPECT_TRUE(pumpEventsUntil([&] { return !m_historyModel.isConfirming(); }));
    EXPECT_EQ(m_transport.requests().size(), 3) << "deleted on Cancel";
}

} // namespace

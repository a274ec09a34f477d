// The shell's windows drawn offscreen in the light and the dark palette: the settings window on the tab other
// screens ask for. (The first-run window has its own test, with its sign-in services.) Their texts, sizes and what presses do are checked; the pictures are kept
// under the build folder (artifacts/ui/<window>-<state>-<theme>.png).
#include "backend/appstate.h"
#include "darkpalette.h"
#include "eventpump.h"
#include "quickitems.h"
#include "runtime/manualscheduler.h"
#include "ui/models/settingsviewmodel.h"
#include "ui/uiengine.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

struct Theme
{
    const char *name;
    QPalette palette;
};

const QList<Theme> themes = {{"light", QPalette()}, {"dark", darkPalette()}};

void pressThroughAccessibility(QQuickItem *target)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

class ShellWindowsTest : public ::testing::Test
{
protected:
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    // A fresh engine's window of the view `name`, shown offscreen in `theme`.
    QQuickView *show(const QString &name, const QVariantMap &properties, const Theme &theme)
    {
        QGuiApplication::setPalette(theme.palette);
        m_ui = std::make_unique<UiEngine>();
        QQuickView *view = m_ui->view(name, properties);
        EXPECT_NE(view, nullptr) << name.toStdString();
        if (view == nullptr) {
            return nullptr;
        }
        view->setResizeMode(QQuickView::SizeViewToRootObject);
        view->show();
        EXPECT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
        return view;
    }

    static QQuickItem *item(QQuickView *view, const char *name)
    {
        QQuickItem *found = findQuickItem(view->rootObject(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static bool shown(QQuickItem *item) { return item != nullptr && item->isVisible(); }

    static void saveArtifact(QQuickView *view, const QString &name)
    {
        const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(view->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    ManualScheduler scheduler;
    AppState appState{scheduler};
    std::unique_ptr<UiEngine> m_ui;
};

TEST_F(ShellWindowsTest, SettingsShowTheRequestedTabAndSwitchOnAPress)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        SettingsViewModel model(appState);
        appState.setPendingSettingsTab(SettingsViewModel::Shortcuts);
        QQuickView *view = show(QStringLiteral("SettingsWindow"),
                                {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}}, theme);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->size(), QSize(520, 480));
        EXPECT_EQ(model.selectedTab(), SettingsViewModel::Shortcuts);
        EXPECT_TRUE(shown(item(view, "pageShortcuts")));
        EXPECT_FALSE(shown(item(view, "pageAccount")));
        for (const char *tab : {"tabAccount", "tabInstructions", "tabShortcuts", "tabGeneral"}) {
            EXPECT_TRUE(shown(item(view, tab))) << tab;
        }
        saveArtifact(view, QStringLiteral("settings-shortcuts-%1").arg(QString::fromLatin1(theme.name)));

        pressThroughAccessibility(item(view, "tabGeneral"));
        EXPECT_EQ(model.selectedTab(), SettingsViewModel::General);
        EXPECT_TRUE(pumpEventsUntil([&] { return shown(item(view, "pageGeneral")); }));
        m_ui.reset();
    }
}

} // namespace

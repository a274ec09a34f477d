// The shell's windows over the accessibility bus: the settings window names every control, and a screen reader's
// "Press" works on it. (The first-run window has its own walk, with its sign-in services.)
#include "accessibilitywalk.h"
#include "backend/appstate.h"
#include "eventpump.h"
#include "runtime/manualscheduler.h"
#include "ui/models/settingsviewmodel.h"
#include "ui/uiengine.h"

#include <QQuickView>

#include <gtest/gtest.h>

namespace {

class ShellWindowsAccessibilityTest : public ::testing::Test
{
protected:
    void show(const QString &name, const QVariantMap &properties)
    {
        QQuickView *view = m_ui.view(name, properties);
        ASSERT_NE(view, nullptr) << name.toStdString();
        view->show();
        ASSERT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
    }

    ManualScheduler m_scheduler;
    AppState m_appState{m_scheduler};
    SettingsViewModel m_settings{m_appState};
    UiEngine m_ui;
};

TEST_F(ShellWindowsAccessibilityTest, EveryControlHasANameAndPressesWork)
{
    show(QStringLiteral("SettingsWindow"), {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_settings)}});

    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("General")));
    EXPECT_TRUE(pumpEventsUntil([&] { return m_settings.selectedTab() == SettingsViewModel::General; }));
}

} // namespace

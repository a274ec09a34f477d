// The shell's windows over the accessibility bus: the popover and the settings window name every control, and a
// screen reader's "Press" works on them. (The first-run window has its own walk, with its sign-in services.)
#include "accessibilitywalk.h"
#include "backend/appstate.h"
#include "eventpump.h"
#include "runtime/manualscheduler.h"
#include "ui/models/popoverviewmodel.h"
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
    int m_settingsOpened = 0;
    PopoverViewModel m_popover{m_appState, [this] { ++m_settingsOpened; }};
    SettingsViewModel m_settings{m_appState};
    UiEngine m_ui;
};

TEST_F(ShellWindowsAccessibilityTest, EveryControlHasANameAndPressesWork)
{
    show(QStringLiteral("Popover"), {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_popover)}});
    show(QStringLiteral("SettingsWindow"), {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_settings)}});

    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Sign In")));
    EXPECT_TRUE(pumpEventsUntil([&] { return m_settingsOpened == 1; }));
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("General")));
    EXPECT_TRUE(pumpEventsUntil([&] { return m_settings.selectedTab() == SettingsViewModel::General; }));
}

} // namespace

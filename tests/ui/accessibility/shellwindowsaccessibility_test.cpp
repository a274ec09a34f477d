// The shell's windows over the accessibility bus: the popover, the settings window and the first-run window name
// every control, and a screen reader's "Press" works on them.
#include "accessibilitywalk.h"
#include "app/onboardingmanager.h"
#include "backend/appstate.h"
#include "eventpump.h"
#include "fakes/memoryuserdefaults.h"
#include "runtime/manualscheduler.h"
#include "settingswindowrig.h"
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
    SettingsWindowRig m_settingsRig;
    SettingsViewModel &m_settings = m_settingsRig.settings;
    MemoryUserDefaults m_defaults;
    OnboardingManager m_onboarding{m_defaults};
    UiEngine m_ui;
};

TEST_F(ShellWindowsAccessibilityTest, EveryControlHasANameAndPressesWork)
{
    show(QStringLiteral("Popover"), {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_popover)}});
    m_settingsRig.provideTo(m_ui);
    show(QStringLiteral("settings/SettingsWindow"),
         {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_settings)}});
    show(QStringLiteral("OnboardingWindow"),
         {{QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(&m_onboarding)}});

    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Sign In")));
    EXPECT_TRUE(pumpEventsUntil([&] { return m_settingsOpened == 1; }));
    // Each settings tab in turn: its controls are named too.
    for (const SettingsViewModel::Tab tab :
         {SettingsViewModel::Instructions, SettingsViewModel::Shortcuts, SettingsViewModel::General}) {
        const QString title = m_settings.tabTitles().at(tab);
        ASSERT_TRUE(pressAccessibleControl(title));
        EXPECT_TRUE(pumpEventsUntil([&] { return m_settings.selectedTab() == tab; }));
        pumpEventsUntil([] { return false; }, 100);
        EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "")
            << title.toStdString();
    }
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Get Started")));
    EXPECT_TRUE(pumpEventsUntil([&] { return m_onboarding.isOnboardingComplete(); }));
}

} // namespace

// The shell's windows over the accessibility bus: the settings window names every control of every tab, and a
// screen reader's "Press" works on it. (The first-run window has its own walk, with its sign-in services.)
#include "accessibilitywalk.h"
#include "eventpump.h"
#include "settingswindowrig.h"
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

    SettingsWindowRig m_rig;
    SettingsViewModel &m_settings = m_rig.settings;
    UiEngine m_ui;
};

TEST_F(ShellWindowsAccessibilityTest, EveryControlHasANameAndPressesWork)
{
    m_rig.provideTo(m_ui);
    show(QStringLiteral("settings/SettingsWindow"),
         {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_settings)}});

    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");

    // Each tab in turn: its controls are named too.
    for (const SettingsViewModel::Tab tab :
         {SettingsViewModel::Instructions, SettingsViewModel::Shortcuts, SettingsViewModel::General}) {
        const QString title = m_settings.tabTitles().at(tab);
        ASSERT_TRUE(pressAccessibleControl(title));
        EXPECT_TRUE(pumpEventsUntil([&] { return m_settings.selectedTab() == tab; }));
        pumpEventsUntil([] { return false; }, 100);
        EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "")
            << title.toStdString();
    }
}

} // namespace

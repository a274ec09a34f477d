// The shell's windows over the accessibility bus: the settings window names every control of every tab, and a
// screen reader's "Press" works on it. (The first-run window has its own walk, with its sign-in services.)
#include "accessibilitywalk.h"
#include "eventpump.h"
#include "fakes/fakecustomkeybindings.h"
#include "quickitems.h"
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
        m_view = view;
        ASSERT_NE(view, nullptr) << name.toStdString();
        view->show();
        ASSERT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
    }

    SettingsWindowRig m_rig;
    SettingsViewModel &m_settings = m_rig.settings;
    UiEngine m_ui;
    QQuickView *m_view = nullptr;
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

// Where the desktop lets no program register shortcuts (GNOME here), the Shortcuts tab's binding card: its copy and
// create buttons are named and pressable.
TEST_F(ShellWindowsAccessibilityTest, BindingCardOnGnomeIsNamedAndPressable)
{
    FakePasteboard pasteboard{m_rig.scheduler};
    FakeCustomKeyBindings desktop;
    ShortcutSettingsModel onGnome{
        m_rig.shortcuts,
        {KeyBindingInstructions::Desktop::Gnome, QStringLiteral("lumora-prompt"), &pasteboard, &desktop}};
    m_rig.shortcuts.combinations.insert(QStringLiteral("improveText"), KeyCombination{34, 0x120000});
    m_rig.provideTo(m_ui);
    m_ui.provide("ShortcutSettings", &onGnome);
    m_settings.setSelectedTab(SettingsViewModel::Shortcuts);
    show(QStringLiteral("settings/SettingsWindow"),
         {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_settings)}});
    // The card is below the two shortcuts: scrolled into view, as a reader's user would.
    QQuickItem *card = findQuickItem(m_view->rootObject(), QStringLiteral("bindingCard"));
    auto *flickable = findQuickItem(m_view->rootObject(), QStringLiteral("pageShortcuts"))
                          ->property("contentItem")
                          .value<QQuickItem *>();
    ASSERT_TRUE(card != nullptr && flickable != nullptr);
    flickable->setProperty("contentY",
                           card->mapToItem(flickable->property("contentItem").value<QQuickItem *>(), {}).y());
    pumpEventsUntil([] { return false; }, 100);

    EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "");
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Copy the lines")));
    EXPECT_TRUE(pumpEventsUntil([&] { return pasteboard.string().has_value(); }));
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Create the shortcuts in GNOME Settings")));
    EXPECT_TRUE(pumpEventsUntil([&] { return desktop.added.size() == 1; }));
    m_ui.closeViews(); // before the tab's model goes
}

} // namespace

// The popover over the accessibility bus: signed out, and signed in on every screen with the skill editor open,
// every control has a name, and a screen reader's "Press" switches tabs and runs the actions.
#include "accessibilitywalk.h"
#include "eventpump.h"
#include "popover/popoverrig.h"
#include "ui/uiengine.h"

#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// Each test gets its own PopoverRig and UiEngine; the rig's shellView is handed to the engine as
// Shell when the popover is shown.
class PopoverAccessibilityTest : public ::testing::Test
{
protected:
    void show()
    {
        // Shell is provided before the view is created, so it is already there while the popover's
        // QML loads.
        m_ui.provide("Shell", &m_rig.shellView);
        QQuickView *view =
            m_ui.view(u"popover/Popover"_s, {{u"model"_s, QVariant::fromValue<QObject *>(&m_rig.popover)}});
        ASSERT_NE(view, nullptr);
        view->show();
        ASSERT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
    }

    // Static, since it uses only the bus; `screen` tags a failure with the screen that was walked.
    static void expectEveryControlNamed(const char *screen)
    {
        EXPECT_EQ(unnamedInteractiveControls(accessibleControls()).join(u'\n').toStdString(), "") << screen;
    }

    PopoverRig m_rig;
    UiEngine m_ui;
};

TEST_F(PopoverAccessibilityTest, SignedOutTheSignInButtonIsNamedAndPressable)
{
    show();
    expectEveryControlNamed("signed out");
    ASSERT_TRUE(pressAccessibleControl(u"Open Settings to Sign In"_s));
    // The rig counts how often the shell is shown; one press of the sign-in button must bring that
    // count to 1.
    EXPECT_TRUE(pumpEventsUntil([&] { return m_rig.shell.shown == 1; }));
}

TEST_F(PopoverAccessibilityTest, EveryScreenNamesItsControls)
{
    // Signed in and with the list loads answered before the popover is shown, so the first walk
    // sees the signed-in dashboard.
    m_rig.signIn();
    m_rig.answerListLoads();
    show();
    expectEveryControlNamed("dashboard");

    ASSERT_TRUE(pressAccessibleControl(u"Skills"_s));
    ASSERT_TRUE(pumpEventsUntil([&] { return m_rig.popover.selectedTab() == PopoverViewModel::Skills; }));
    expectEveryControlNamed("skills");

    ASSERT_TRUE(pressAccessibleControl(u"New Skill"_s));
    ASSERT_TRUE(pumpEventsUntil([&] { return m_rig.popover.skills()->showSkillEditor(); }));
    expectEveryControlNamed("skill editor");
    ASSERT_TRUE(pressAccessibleControl(u"Cancel"_s));
    EXPECT_TRUE(pumpEventsUntil([&] { return !m_rig.popover.skills()->showSkillEditor(); }));

    // Each tab is pressed by its title, then the title of the entry at selectedTab() in
    // PopoverViewModel::tabs() is compared with it; e.g. pressing "History" passes once that
    // entry's title is "History".
    for (const QString &tab : {u"History"_s, u"Favorites"_s, u"Dashboard"_s}) {
        ASSERT_TRUE(pressAccessibleControl(tab));
        EXPECT_TRUE(pumpEventsUntil([&] {
            return PopoverViewModel::tabs().at(m_rig.popover.selectedTab()).toMap().value(u"title"_s) == tab;
        })) << tab.toStdString();
    }
}

} // namespace

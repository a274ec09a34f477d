// The first-run window through its pages, offscreen in the light and the dark palette: the welcome page until
// somebody signs in, the tutorial's first and last pages, the permissions page before and after Accessibility is
// granted, and completion. Pictures: artifacts/ui/onboarding-<page>-<theme>.png.
#include "darkpalette.h"
#include "eventpump.h"
#include "onboardingrig.h"
#include "quickitems.h"
#include "support/qtprinters.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// A palette and its name for the artifact files; each pass of the test uses a fresh rig and engine
// under one of these.
struct Theme
{
    const char *name;
    QPalette palette;
};

const QList<Theme> themes = {{"light", QPalette()}, {"dark", darkPalette()}};

class OnboardingWindowTest : public ::testing::Test
{
protected:
    // The engine goes before the rig whose services its views reach, and the application palette
    // is reset for later tests.
    void TearDown() override
    {
        m_ui.reset();
        QGuiApplication::setPalette(QPalette());
    }

    // A fresh machine's onboarding window in `theme`.
    QQuickView *show(const Theme &theme)
    {
        // The palette is set before the engine is made, so the window is built in it. The old
        // engine is reset before the old rig is replaced, because its views hold the rig's
        // services.
        QGuiApplication::setPalette(theme.palette);
        m_ui.reset();
        m_rig = std::make_unique<OnboardingRig>();
        m_ui = std::make_unique<UiEngine>();
        m_rig->provideTo(*m_ui);
        QQuickView *view = m_ui->view(QStringLiteral("onboarding/OnboardingWindow"),
                                      {{QStringLiteral("model"), QVariant::fromValue<QObject *>(&m_rig->model)}});
        EXPECT_NE(view, nullptr);
        if (view != nullptr) {
            view->show();
            EXPECT_TRUE(pumpEventsUntil([&] { return view->isExposed(); }));
        }
        return view;
    }

    // The shown item named `name`; null when none shows.
    static QQuickItem *shown(QQuickItem *item, const QString &name)
    {
        if (!item->isVisible()) {
            return nullptr;
        }
        if (item->objectName() == name) {
            return item;
        }
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = shown(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    QQuickItem *shown(QQuickView *view, const char *name)
    {
        return shown(view->rootObject(), QString::fromLatin1(name));
    }

    // Presses through the accessibility action, then runs the event loop for 50 so the page can
    // change before the next lookup. A missing item fails and leaves this helper.
    void press(QQuickView *view, const char *name)
    {
        QQuickItem *target = shown(view, name);
        ASSERT_NE(target, nullptr) << name;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
        ASSERT_NE(accessible, nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        pumpEventsUntil([] { return false; }, 50);
    }

    void save(QQuickView *view, const QString &page, const Theme &theme)
    {
        // The predicate never holds, so this waits the full 350 for page transitions to settle
        // before the grab.
        pumpEventsUntil([] { return false; }, 350);
        const QString folder = QStringLiteral(LUMORA_ARTIFACT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(view->grabWindow().save(
            QStringLiteral("%1/onboarding-%2-%3.png").arg(folder, page, QString::fromLatin1(theme.name))));
    }

    std::unique_ptr<OnboardingRig> m_rig;
    // Goes before the rig its views reach.
    std::unique_ptr<UiEngine> m_ui;
};

TEST_F(OnboardingWindowTest, TheWindowLeadsFromSignInThroughTheTutorialToPermissionsAndCompletesOnce)
{
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        QQuickView *view = show(theme);
        ASSERT_NE(view, nullptr);
        OnboardingRig &rig = *m_rig;
        EXPECT_EQ(view->size(), QSize(520, 600));
        EXPECT_NE(shown(view, "submit"), nullptr) << "the welcome page's form";
        save(view, QStringLiteral("welcome"), theme);

        // Signing in replaces the welcome page with the tutorial, whose first page has Next and no
        // Back.
        rig.signIn();
        ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, "next") != nullptr; }));
        EXPECT_EQ(shown(view, "back"), nullptr) << "no way back from the first page";
        EXPECT_EQ(shown(view, "next")->property("text").toString(), QStringLiteral("Next"));
        save(view, QStringLiteral("tutorial-first"), theme);
        // Three presses go from the first tutorial page to the last, where Back shows and Next
        // reads Continue.
        for (int page = 0; page < 3; ++page) {
            press(view, "next");
        }
        EXPECT_NE(shown(view, "back"), nullptr);
        EXPECT_EQ(shown(view, "next")->property("text").toString(), QStringLiteral("Continue"));
        save(view, QStringLiteral("tutorial-last"), theme);

        press(view, "next");
        ASSERT_TRUE(pumpEventsUntil([&] { return shown(view, "finishSetup") != nullptr; }));
        // Runs pending work on the fake scheduler before the not-granted state is checked.
        rig.scheduler.runPending();
        EXPECT_FALSE(shown(view, "finishSetup")->isEnabled()) << "Accessibility is not granted";
        EXPECT_NE(shown(view, "accessibilityNotice"), nullptr);
        save(view, QStringLiteral("permissions"), theme);

        rig.grantAccessibility();
        // The switch now answers granted, but only a check reads it. Advancing by checkInterval
        // lets the next periodic check run, which enables Finish Setup and hides the notice.
        rig.scheduler.advance(PermissionStatusChecker::checkInterval);
        EXPECT_TRUE(pumpEventsUntil([&] { return shown(view, "finishSetup")->isEnabled(); }));
        EXPECT_EQ(shown(view, "accessibilityNotice"), nullptr);
        save(view, QStringLiteral("permissions-granted"), theme);

        press(view, "finishSetup");
        EXPECT_TRUE(rig.onboarding.isOnboardingComplete());
        // A second manager over the same defaults also reads completion, so it was stored in the
        // defaults and not kept only in the first manager.
        EXPECT_TRUE(OnboardingManager(rig.defaults).isOnboardingComplete());
    }
}

} // namespace

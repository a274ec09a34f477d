/*
 * Tests how OnboardingViewModel moves OnboardingManager through its steps (Welcome, Tutorial,
 * Permissions, then complete) as AppState's user changes and the tutorial pages are turned. Every
 * test shares one fixture in which the scheduler, AppState, the in-memory defaults, the manager
 * and the model are wired together. Sign-in only reaches the model once the scheduler's pending
 * work has run. Completion is written to the defaults, so a second manager built on the same
 * defaults sees it.
 */
#include "app/onboardingmanager.h"
#include "backend/appstate.h"
#include "fakes/memoryuserdefaults.h"
#include "runtime/manualscheduler.h"
#include "support/qtprinters.h"
#include "ui/models/onboarding/onboardingviewmodel.h"

#include <gtest/gtest.h>

namespace {

using Step = OnboardingManager::Step;

class OnboardingViewModelTest : public ::testing::Test
{
protected:
    // Runs the scheduler's pending work after updating the user, so that anything AppState queued
    // has happened before the test checks the step.
    void signIn()
    {
        state.updateUser(User{.id = QStringLiteral("u1"), .email = QStringLiteral("ada@example.com")});
        scheduler.runPending();
    }
    // Queues nothing by itself; when signIn follows, its runPending handles the sign-out and the
    // sign-in in one pass.
    void signOut() { state.resetUserState(true); }

    // Members are built in declaration order: state needs scheduler, manager needs defaults, and
    // model needs both state and manager, so this order must be kept.
    ManualScheduler scheduler;
    AppState state{scheduler};
    MemoryUserDefaults defaults;
    OnboardingManager manager{defaults};
    OnboardingViewModel model{state, manager};
};

TEST_F(OnboardingViewModelTest, TheWelcomePageMovesOnEachTimeSomebodySignsInWhileItShows)
{
    // Nobody is signed in yet, so this call leaves the step at Welcome; the later sign-in, while
    // the page still shows, advances the step.
    model.welcomeShown();
    EXPECT_EQ(manager.currentStep(), Step::Welcome) << "nobody is signed in yet";
    signIn();
    EXPECT_EQ(manager.currentStep(), Step::Tutorial);

    // Signing out and in again on the tutorial does not skip it.
    signOut();
    // Once the manager is on Tutorial, another sign-in does not move it on again.
    signIn();
    EXPECT_EQ(manager.currentStep(), Step::Tutorial);
}

TEST_F(OnboardingViewModelTest, TheWelcomePageShownToSomebodyAlreadySignedInMovesOn)
{
    signIn();
    // A second manager on the same defaults starts at Welcome because nothing has been completed
    // yet; the user is already signed in before its page exists.
    OnboardingManager fresh(defaults);
    OnboardingViewModel page(state, fresh);
    ASSERT_EQ(fresh.currentStep(), Step::Welcome);
    page.welcomeShown();
    EXPECT_EQ(fresh.currentStep(), Step::Tutorial);
}

TEST_F(OnboardingViewModelTest, TheTutorialLeadsThroughFourPagesToThePermissions)
{
    signIn();
    ASSERT_EQ(manager.currentStep(), Step::Tutorial);
    // Each page is a map with at least the "badge" and "title" keys.
    const QVariantList pages = model.tutorialPages();
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pages.first().toMap().value(QStringLiteral("badge")), QStringLiteral("Step 1 of 4"));
    EXPECT_EQ(pages.last().toMap().value(QStringLiteral("title")), QStringLiteral("Instant Replace"));

    struct Expected
    {
        bool canGoBack;
        QString next;
    };
    // One entry per page: Back is offered on every page but the first, and the last page's button
    // reads "Continue" instead of "Next".
    const QList<Expected> expected = {{false, QStringLiteral("Next")},
                                      {true, QStringLiteral("Next")},
                                      {true, QStringLiteral("Next")},
                                      {true, QStringLiteral("Continue")}};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(model.tutorialPage(), page);
        EXPECT_EQ(model.canGoBack(), expected.at(page).canGoBack);
        EXPECT_EQ(model.nextTitle(), expected.at(page).next);
        // On page 3, the fourth press leaves the tutorial and moves the manager to Permissions.
        model.nextPage();
    }
    EXPECT_EQ(manager.currentStep(), Step::Permissions);

    // Back does nothing once the step is Permissions, so the page index stays at 3.
    model.previousPage();
    EXPECT_EQ(model.tutorialPage(), 3) << "the permissions page has no way back";
}

TEST_F(OnboardingViewModelTest, BackOnTheTutorialStopsAtTheFirstPage)
{
    signIn();
    model.nextPage();
    // Goes from page 1 to page 0; the second Back below is clamped at 0 and does not leave the
    // tutorial.
    model.previousPage();
    model.previousPage();
    EXPECT_EQ(model.tutorialPage(), 0);
    EXPECT_EQ(manager.currentStep(), Step::Tutorial);
}

TEST_F(OnboardingViewModelTest, FinishingCompletesOnceAndALaterSignInChangesNothing)
{
    signIn();
    for (int page = 0; page < 4; ++page) {
        model.nextPage();
    }
    ASSERT_EQ(manager.currentStep(), Step::Permissions);
    model.finish();
    // A second finish is harmless; completion is only recorded.
    model.finish();
    EXPECT_TRUE(manager.isOnboardingComplete());
    // A new manager reads completion from the shared defaults.
    EXPECT_TRUE(OnboardingManager(defaults).isOnboardingComplete()) << "the next start shows no onboarding";

    signOut();
    signIn();
    // After completion the manager reports Welcome, and a new sign-in does not advance it.
    EXPECT_EQ(manager.currentStep(), Step::Welcome);
}

} // namespace

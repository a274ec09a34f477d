/*
 * Tests the onboarding manager, which keeps a current page and a completion flag stored under
 * hasCompletedKey in user defaults. The flag is read once, at construction. nextStep walks
 * Welcome, Tutorial and Permissions and completes from the last page. Completing writes the flag
 * and returns to Welcome, and a second completion emits no further change signal.
 */
#include "app/onboardingmanager.h"
#include "fakes/memoryuserdefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Step = OnboardingManager::Step;

TEST(OnboardingManagerTest, FreshDefaultsStartIncompleteOnTheWelcomePage)
{
    // Empty in-memory defaults, so no completion flag is stored.
    MemoryUserDefaults defaults;
    const OnboardingManager onboarding(defaults);

    EXPECT_FALSE(onboarding.isOnboardingComplete());
    EXPECT_EQ(onboarding.currentStep(), Step::Welcome);
}

TEST(OnboardingManagerTest, TheStoredFlagDecidesCompletionAtConstruction)
{
    struct Row
    {
        QVariant stored;
        bool complete;
    };
    // What a settings file hands back: text, whatever type was written.
    const QList<Row> rows = {
        {true, true},
        {QStringLiteral("true"), true},
        {false, false},
        {QStringLiteral("false"), false},
        {QStringLiteral("nonsense"), false},
        {QString(), false},
    };
    for (const Row &row : rows) {
        MemoryUserDefaults defaults;
        // The flag is read only in the constructor, so each row builds a new manager after writing
        // it.
        defaults.setValue(OnboardingManager::hasCompletedKey, row.stored);
        EXPECT_EQ(OnboardingManager(defaults).isOnboardingComplete(), row.complete)
            << row.stored.toString().toStdString();
    }
}

TEST(OnboardingManagerTest, NextStepWalksThePagesAndCompletesFromTheLastOne)
{
    MemoryUserDefaults defaults;
    OnboardingManager onboarding(defaults);
    QSignalSpy stepChanges(&onboarding, &OnboardingManager::currentStepChanged);

    onboarding.nextStep();
    EXPECT_EQ(onboarding.currentStep(), Step::Tutorial);
    onboarding.nextStep();
    EXPECT_EQ(onboarding.currentStep(), Step::Permissions);
    EXPECT_FALSE(onboarding.isOnboardingComplete());
    // Walking the pages writes nothing; only completion stores the flag.
    EXPECT_EQ(defaults.writeCount, 0);

    onboarding.nextStep();
    EXPECT_TRUE(onboarding.isOnboardingComplete());
    EXPECT_EQ(onboarding.currentStep(), Step::Welcome);
    EXPECT_TRUE(defaults.boolValue(OnboardingManager::hasCompletedKey));
    // Three step changes: Welcome to Tutorial, Tutorial to Permissions, and the return to Welcome
    // on completion.
    EXPECT_EQ(stepChanges.count(), 3);
}

TEST(OnboardingManagerTest, CompletionSurvivesIntoTheNextRun)
{
    MemoryUserDefaults defaults;
    // A temporary manager completes and is destroyed; the second one reads the flag back from the
    // same defaults.
    OnboardingManager(defaults).completeOnboarding();

    EXPECT_TRUE(OnboardingManager(defaults).isOnboardingComplete());
}

TEST(OnboardingManagerTest, CompletingTwiceLeavesTheSameStateAsOnce)
{
    MemoryUserDefaults defaults;
    OnboardingManager onboarding(defaults);
    // Leaves the Welcome page first, so the checks below show that completion resets the page.
    onboarding.nextStep();
    QSignalSpy completions(&onboarding, &OnboardingManager::isOnboardingCompleteChanged);

    onboarding.completeOnboarding();
    onboarding.completeOnboarding();

    // The second call changes nothing, so the signal fires once.
    EXPECT_EQ(completions.count(), 1);
    EXPECT_TRUE(onboarding.isOnboardingComplete());
    EXPECT_EQ(onboarding.currentStep(), Step::Welcome);
    EXPECT_TRUE(defaults.boolValue(OnboardingManager::hasCompletedKey));
}

} // namespace

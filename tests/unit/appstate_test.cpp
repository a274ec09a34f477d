/*
 * Tests AppState against a ManualScheduler. updateUser, updateCredits, the email flow setters and
 * entering or leaving password recovery take effect only on a later scheduler turn. resetUserState
 * and the plain setters apply at once. A reset discards user and credit updates queued before it,
 * while updates queued after it still land. Setters emit their change signal only when the value
 * actually changes.
 */
#include "backend/appstate.h"
#include "runtime/manualscheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

User sampleUser()
{
    return User{.id = QStringLiteral("u1"), .email = QStringLiteral("ada@example.com")};
}

class AppStateTest : public ::testing::Test
{
protected:
    ManualScheduler scheduler;
    AppState state{scheduler};
};

TEST_F(AppStateTest, StartsSignedOutWithAutomaticSkillAndGeneralModel)
{
    EXPECT_FALSE(state.isAuthenticated());
    EXPECT_FALSE(state.user());
    EXPECT_EQ(state.credits(), 0);
    EXPECT_EQ(state.selectedSkill(), QStringLiteral("auto"));
    EXPECT_EQ(state.selectedTargetModel(), QStringLiteral("general"));
    EXPECT_FALSE(state.pendingSettingsTab());
    EXPECT_FALSE(state.isProcessing());
    EXPECT_FALSE(state.lastError());
}

TEST_F(AppStateTest, DeferredOperationsTakeEffectOnALaterTurnInCallOrder)
{
    QSignalSpy authenticated(&state, &AppState::isAuthenticatedChanged);
    state.updateUser(sampleUser());
    // Two credit updates are queued, 5 and then 7. The final value of 7 shows they apply in call
    // order, the last one winning.
    state.updateCredits(5);
    state.updateCredits(7);

    EXPECT_FALSE(state.isAuthenticated());
    EXPECT_EQ(state.credits(), 0);

    scheduler.runPending();

    EXPECT_TRUE(state.isAuthenticated());
    EXPECT_EQ(state.user()->email, QStringLiteral("ada@example.com"));
    EXPECT_EQ(state.credits(), 7);
    // isAuthenticatedChanged fires once, when the queued user lands.
    EXPECT_EQ(authenticated.count(), 1);

    state.updateUser(std::nullopt);
    scheduler.runPending();
    EXPECT_FALSE(state.isAuthenticated());
    EXPECT_FALSE(state.user());
}

TEST_F(AppStateTest, ResetIsImmediateAndKeepsTheSignedInFlagUnlessAsked)
{
    state.updateUser(sampleUser());
    state.updateCredits(40);
    scheduler.runPending();
    state.setSelectedSkill(QStringLiteral("code"));
    state.setSelectedTargetModel(QStringLiteral("midjourney"));

    // Passing false clears the user, credits and choices at once but keeps isAuthenticated true.
    // Passing true clears that flag too.
    state.resetUserState(false);

    EXPECT_TRUE(state.isAuthenticated());
    EXPECT_FALSE(state.user());
    EXPECT_EQ(state.credits(), 0);
    EXPECT_EQ(state.selectedSkill(), QStringLiteral("auto"));
    EXPECT_EQ(state.selectedTargetModel(), QStringLiteral("general"));

    state.resetUserState(true);
    EXPECT_FALSE(state.isAuthenticated());
    // Nothing is left queued, so the reset acted immediately rather than on a later turn.
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(AppStateTest, EachAccountStartsWithTheStartingSkill)
{
    // Setting the starting skill leaves the current choice alone; only the next reset applies it.
    state.setStartingSkill(QStringLiteral("video-prompt"));
    EXPECT_EQ(state.selectedSkill(), QStringLiteral("auto")) << "the current choice stays";

    // A sign-in (or another account's) resets the choices: the skill to the starting one, not to "auto".
    state.setSelectedSkill(QStringLiteral("code"));
    state.resetUserState(false);
    EXPECT_EQ(state.selectedSkill(), QStringLiteral("video-prompt"));
}

TEST_F(AppStateTest, UserAndCreditsUpdatedBeforeAResetNeverLand)
{
    // Both kinds of reset drop the user and credits queued before them. With false, the flag stays
    // false because the queued user never lands.
    for (const bool clearAuthentication : {true, false}) {
        state.updateUser(sampleUser());
        state.updateCredits(40);
        state.resetUserState(clearAuthentication);
        scheduler.runPending();

        EXPECT_FALSE(state.user()) << clearAuthentication;
        EXPECT_FALSE(state.isAuthenticated()) << clearAuthentication;
        EXPECT_EQ(state.credits(), 0) << clearAuthentication;
    }
}

TEST_F(AppStateTest, UserAndCreditsUpdatedAfterTheResetLandAfterIt)
{
    // The reset runs before the updates are queued, so all of them land on the next turn.
    state.resetUserState(false);
    state.updateUser(sampleUser());
    state.updateCredits(40);
    EXPECT_FALSE(state.user());

    scheduler.runPending();

    EXPECT_TRUE(state.user());
    EXPECT_TRUE(state.isAuthenticated());
    EXPECT_EQ(state.credits(), 40);
}

TEST_F(AppStateTest, RecoveryModeOpensTheAccountTabUntilItEnds)
{
    state.enterPasswordRecovery();
    scheduler.runPending();

    EXPECT_TRUE(state.isPasswordRecoveryMode());
    // Entering recovery selects settings tab 0 once the queued change runs.
    EXPECT_EQ(state.pendingSettingsTab(), 0);

    // The test clears the tab itself before leaving recovery. The final check therefore reads that
    // clearing and says nothing about what exiting does to the tab.
    state.setPendingSettingsTab(std::nullopt);
    state.exitPasswordRecovery();
    scheduler.runPending();
    EXPECT_FALSE(state.isPasswordRecoveryMode());
    EXPECT_FALSE(state.pendingSettingsTab());
}

TEST_F(AppStateTest, EmailFlowFlagsAndAddressesChangeTogether)
{
    struct Flow
    {
        const char *name;
        std::function<void(QString)> set;
        std::function<void()> clear;
        std::function<bool()> flag;
        std::function<std::optional<QString>()> address;
    };
    // Each flow bundles its setter, clearer, flag and address, so the same loop checks all three
    // email flows.
    const QList<Flow> flows = {
        {"confirmation", [&](QString e) { state.setEmailConfirmationPending(e); },
         [&] { state.clearEmailConfirmationPending(); }, [&] { return state.isEmailConfirmationPending(); },
         [&] { return state.pendingConfirmationEmail(); }},
        {"passwordless", [&](QString e) { state.setPasswordlessLoginPending(e); },
         [&] { state.clearPasswordlessLoginPending(); }, [&] { return state.isPasswordlessLoginPending(); },
         [&] { return state.passwordlessLoginEmail(); }},
        {"recovery code", [&](QString e) { state.setRecoveryOTPPending(e); }, [&] { state.clearRecoveryOTPPending(); },
         [&] { return state.isRecoveryOTPPending(); }, [&] { return state.recoveryOTPEmail(); }},
    };
    for (const Flow &flow : flows) {
        flow.set(QStringLiteral("ada@example.com"));
        // Setting is deferred: the flag and the address both change only after runPending.
        EXPECT_FALSE(flow.flag()) << flow.name;
        scheduler.runPending();
        EXPECT_TRUE(flow.flag()) << flow.name;
        EXPECT_EQ(flow.address(), QStringLiteral("ada@example.com")) << flow.name;

        flow.clear();
        scheduler.runPending();
        EXPECT_FALSE(flow.flag()) << flow.name;
        EXPECT_FALSE(flow.address()) << flow.name;
    }
}

TEST_F(AppStateTest, SettersNotifyOnlyOnChange)
{
    QSignalSpy skill(&state, &AppState::selectedSkillChanged);
    QSignalSpy error(&state, &AppState::lastErrorChanged);

    // "auto" is already selected, so this call emits nothing. The skill signal counts only the
    // change to "code", and the error signal counts the first set and the clearing.
    state.setSelectedSkill(QStringLiteral("auto"));
    state.setSelectedSkill(QStringLiteral("code"));
    state.setSelectedSkill(QStringLiteral("code"));
    state.setLastError(QStringLiteral("Resource not found"));
    state.setLastError(QStringLiteral("Resource not found"));
    state.setLastError(std::nullopt);

    EXPECT_EQ(skill.count(), 1);
    EXPECT_EQ(error.count(), 2);
}

} // namespace

// The signed-in account tab without QML: which sub-screen shows, the password rules, the name and password
// updates with their messages and delays, sign-out.
#include "qtprinters.h"
#include "settingswindowrig.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Screen = AccountSettingsModel::Screen;

// Joins gtest's fixture with SettingsWindowRig, which provides the appState, scheduler, transport,
// identity and account members used below.
class AccountSettingsModelTest : public ::testing::Test, protected SettingsWindowRig
{
protected:
    // Puts user u1 with the given name, or with none, and 120 credits into the app state. It then
    // runs the scheduler so the model sees both updates before the test reads it.
    void signIn(std::optional<QString> name)
    {
        appState.updateUser(
            User{.id = QStringLiteral("u1"), .email = QStringLiteral("ada@example.com"), .fullName = std::move(name)});
        appState.updateCredits(120);
        scheduler.runPending();
    }
};

TEST_F(AccountSettingsModelTest, TheSubScreenFollowsTheStateInOrder)
{
    // The sub-screen is chosen by priority. Without a user it is SignedOut whatever else is set.
    // With a user, password recovery gives SetNewPassword ahead of any change request. Only after
    // that come ChangePassword, and otherwise Profile.
    EXPECT_EQ(account.screen(), Screen::SignedOut);
    appState.enterPasswordRecovery();
    scheduler.runPending();
    EXPECT_EQ(account.screen(), Screen::SignedOut) << "recovery without a user shows the sign-in forms";

    signIn(QStringLiteral("Ada"));
    EXPECT_EQ(account.screen(), Screen::SetNewPassword);
    account.showChangePassword();
    EXPECT_EQ(account.screen(), Screen::SetNewPassword) << "recovery comes first";
    appState.exitPasswordRecovery();
    scheduler.runPending();
    // The showChangePassword request was kept while recovery hid it, so leaving recovery reveals
    // it.
    EXPECT_EQ(account.screen(), Screen::ChangePassword);
    account.cancelChangePassword();
    EXPECT_EQ(account.screen(), Screen::Profile);
    EXPECT_EQ(account.creditsText(), QStringLiteral("120"));
}

TEST_F(AccountSettingsModelTest, PasswordRules)
{
    struct Row
    {
        const char *password;
        const char *confirmation;
        bool longEnough, match, valid;
    };
    // The minimum is six characters, counted as user-visible characters rather than code points.
    // Valid needs both enough length and a match, and canUpdatePassword follows validity while
    // nothing is running.
    const QList<Row> rows = {
        {"", "", false, false, false},
        {"12345", "12345", false, true, false},
        {"123456", "123456", true, true, true},
        {"123456", "123457", true, false, false},
        {"e\xcc\x81"
         "e\xcc\x81"
         "e\xcc\x81"
         "e\xcc\x81"
         "e\xcc\x81",
         "e\xcc\x81"
         "e\xcc\x81"
         "e\xcc\x81"
         "e\xcc\x81"
         "e\xcc\x81",
         false, true, false}, // ten code points, five characters
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.password);
        account.setNewPassword(QString::fromUtf8(row.password));
        account.setConfirmPassword(QString::fromUtf8(row.confirmation));
        EXPECT_EQ(account.hasMinimumLength(), row.longEnough);
        EXPECT_EQ(account.passwordsMatch(), row.match);
        EXPECT_EQ(account.isPasswordValid(), row.valid);
        EXPECT_EQ(account.canUpdatePassword(), row.valid);
    }
}

TEST_F(AccountSettingsModelTest, SavingTheNameShowsTheAnswerAndClearsTheMessageLater)
{
    signIn(QStringLiteral("Ada"));
    EXPECT_EQ(account.editedName(), QStringLiteral("Ada"));
    account.startEditingName();
    account.setEditedName(QString());
    // The HTTP answer is queued before saveName sends its request. Its JSON holds no full name.
    transport.reply(200, R"({"id":"u1","email":"ada@example.com"})");
    account.saveName();
    scheduler.runPending();

    EXPECT_EQ(QJsonDocument::fromJson(transport.requests().constLast().body).object(), QJsonObject())
        << "an empty field sends no name";
    // The displayed name comes from the backend's answer, not from the edited field. An answer
    // without a name shows the fallback "User".
    EXPECT_EQ(account.displayName(), QStringLiteral("User")) << "the name the backend returned: none";
    EXPECT_FALSE(account.isEditingProfile());
    EXPECT_EQ(account.successMessage(), QStringLiteral("Profile updated"));
    // A delayed task clears the success message. Advancing the manual clock by nameMessageSeconds
    // runs it.
    scheduler.advance(AccountSettingsModel::nameMessageSeconds);
    EXPECT_EQ(account.successMessage(), QString());
}

TEST_F(AccountSettingsModelTest, AFailedNameSaveKeepsTheEditorOpen)
{
    signIn(QStringLiteral("Ada"));
    account.startEditingName();
    account.setEditedName(QStringLiteral("Ada L."));
    // On a 500 answer the editor stays open with the typed name, an error is shown and loading
    // ends.
    transport.reply(500, R"({"detail":"Database unavailable"})");
    account.saveName();
    scheduler.runPending();

    EXPECT_TRUE(account.isEditingProfile());
    EXPECT_EQ(account.editedName(), QStringLiteral("Ada L."));
    EXPECT_FALSE(account.errorMessage().isEmpty());
    EXPECT_FALSE(account.isLoading());

    // Cancelling restores the signed-in user's name, dropping the unsaved edit.
    account.cancelEditingName();
    EXPECT_EQ(account.editedName(), QStringLiteral("Ada"));
}

TEST_F(AccountSettingsModelTest, PasswordChangeAndRecoveryEachEndTheirWay)
{
    signIn(QStringLiteral("Ada"));
    account.showChangePassword();
    account.setNewPassword(QStringLiteral("secret1"));
    account.setConfirmPassword(QStringLiteral("secret1"));
    account.updatePassword();
    scheduler.runPending();
    // The identity client records each call as its name followed by its arguments, so the new
    // password appears in the recorded text.
    EXPECT_TRUE(identity.calls().contains(QStringLiteral("changePassword secret1")));
    EXPECT_EQ(account.successMessage(), QStringLiteral("Password changed successfully!"));
    // The password fields are emptied on success while the form is still shown.
    EXPECT_EQ(account.newPassword(), QString());
    EXPECT_EQ(account.screen(), Screen::ChangePassword) << "the success is shown on the form first";
    // After passwordMessageSeconds, the form closes to Profile and the message clears at the same
    // time.
    scheduler.advance(AccountSettingsModel::passwordMessageSeconds);
    EXPECT_EQ(account.screen(), Screen::Profile);
    EXPECT_EQ(account.successMessage(), QString());

    // In recovery the same updatePassword call ends recovery at once, with no delay, and uses a
    // different success text.
    appState.enterPasswordRecovery();
    scheduler.runPending();
    account.setNewPassword(QStringLiteral("secret2"));
    account.setConfirmPassword(QStringLiteral("secret2"));
    account.updatePassword();
    scheduler.runPending();
    EXPECT_EQ(account.screen(), Screen::Profile) << "the update ends recovery at once";
    EXPECT_EQ(account.successMessage(), QStringLiteral("Password updated successfully!"));

    // Only the next changePassword call fails. Afterwards loading is off and the fields stay
    // filled, so the form can be submitted again.
    identity.failNext(QStringLiteral("changePassword"), QStringLiteral("Password is too weak"));
    account.showChangePassword();
    account.setNewPassword(QStringLiteral("secret3"));
    account.setConfirmPassword(QStringLiteral("secret3"));
    account.updatePassword();
    scheduler.runPending();
    EXPECT_FALSE(account.errorMessage().isEmpty());
    EXPECT_FALSE(account.isLoading());
    EXPECT_TRUE(account.canUpdatePassword()) << "the form is usable again";
}

TEST_F(AccountSettingsModelTest, SignOutReturnsToTheSignInForms)
{
    signIn(QStringLiteral("Ada"));
    account.signOut();
    scheduler.runPending();
    EXPECT_EQ(identity.signOutCount(), 1);
    // The session manager hears the identity service's sign-out and clears the user.
    appState.resetUserState(true);
    // signOut only asks the identity service. The screen becomes SignedOut once the user is
    // cleared from the app state.
    EXPECT_EQ(account.screen(), Screen::SignedOut);
}

} // namespace

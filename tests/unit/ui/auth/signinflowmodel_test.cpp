/*
 * Tests SignInFlowModel, which drives one sign-in screen for either the onboarding window or the
 * account tab over shared AppState flags, the session manager and the auth service. The screen
 * shown comes first from the flows pending in AppState, in the order confirmation, sign-in code,
 * reset code, and only then from the screen's own requests. So two models over one state follow
 * the same flow while keeping their own request screens. Calls to the scripted identity client are
 * checked through its recorded call texts. AppState changes reach a model only after settle runs
 * the manual scheduler.
 */
#include "auth/autherror.h"
#include "signinfixture.h"

#include <QRegularExpression>

namespace {

using Screen = SignInScreen;
using Surface = SignInSurface;

// Most tests run once per surface, since the two surfaces differ in texts, messages and back
// behaviour.
const QList<Surface> bothSurfaces = {Surface::Onboarding, Surface::AccountTab};

const char *surfaceName(Surface surface)
{
    return surface == Surface::Onboarding ? "onboarding" : "account tab";
}

class SignInFlowModelTest : public SignInFixture
{
protected:
    // A flow on the code screen of `screen` for `address`.
    std::unique_ptr<SignInFlowModel> onCodeScreen(Surface surface, Screen screen, const QString &address = ada)
    {
        // The pending flow is set in AppState and settled before the model is made, so the model
        // starts on that code screen. Any screen other than the two named sets a pending recovery
        // code.
        if (screen == Screen::ConfirmationCode) {
            state.setEmailConfirmationPending(address);
        } else if (screen == Screen::SignInCode) {
            state.setPasswordlessLoginPending(address);
        } else {
            state.setRecoveryOTPPending(address);
        }
        settle();
        auto model = flow(surface);
        // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions returning void.
        // The test goes on with whatever screen it got.
        EXPECT_EQ(model->screen(), screen);
        return model;
    }
};

TEST_F(SignInFlowModelTest, TheFlowsInAppStateComeFirstThenTheScreensOwnRequests)
{
    struct Case
    {
        const char *name;
        bool confirmation, signInCode, resetCode, showSignInCodeRequest, showResetRequest;
        Screen onboarding;
        Screen accountTab;
    };
    // With only requests set, onboarding keeps the sign-in code request when both are asked for,
    // while the account tab shows the reset request, which was asked for last. Any pending flow
    // overrides both requests on both surfaces.
    const QList<Case> cases = {
        {"nothing", false, false, false, false, false, Screen::SignInForm, Screen::SignInForm},
        {"sign-in code asked for", false, false, false, true, false, Screen::SignInCodeRequest,
         Screen::SignInCodeRequest},
        {"reset asked for", false, false, false, false, true, Screen::ResetCodeRequest, Screen::ResetCodeRequest},
        {"both requests", false, false, false, true, true, Screen::SignInCodeRequest, Screen::ResetCodeRequest},
        {"reset code pending", false, false, true, true, true, Screen::ResetCode, Screen::ResetCode},
        {"sign-in and reset codes pending", false, true, true, false, false, Screen::SignInCode, Screen::SignInCode},
        {"everything", true, true, true, true, true, Screen::ConfirmationCode, Screen::ConfirmationCode},
    };
    for (const Case &row : cases) {
        for (const Surface surface : bothSurfaces) {
            SCOPED_TRACE(std::string(row.name) + " on " + surfaceName(surface));
            // A fresh AppState for each row and surface keeps one row's pending flags out of the
            // next. The manager and auth service are shared.
            AppState flags(scheduler);
            auto model =
                std::make_unique<SignInFlowModel>(surface, SignInServices{flags, manager, auth, scheduler, [] {}});
            if (row.showSignInCodeRequest) {
                model->requestSignInCode();
            }
            if (row.showResetRequest) {
                model->requestPasswordReset();
            }
            if (row.confirmation) {
                flags.setEmailConfirmationPending(ada);
            }
            if (row.signInCode) {
                flags.setPasswordlessLoginPending(ada);
            }
            if (row.resetCode) {
                flags.setRecoveryOTPPending(ada);
            }
            // The flags set above reach the model only after the scheduler runs.
            settle();
            EXPECT_EQ(model->screen(), surface == Surface::Onboarding ? row.onboarding : row.accountTab);
        }
    }
}

// Both models share the fixture's state, so the code sent from onboarding puts the account tab on
// the same code screen with the same address.
TEST_F(SignInFlowModelTest, AFlowStartedInOneWindowContinuesInTheOther)
{
    auto onboarding = flow(Surface::Onboarding);
    auto accountTab = flow(Surface::AccountTab);
    onboarding->requestSignInCode();
    onboarding->setRequestEmail(ada);
    onboarding->sendCode();
    settle();

    EXPECT_EQ(onboarding->screen(), Screen::SignInCode);
    EXPECT_EQ(accountTab->screen(), Screen::SignInCode);
    EXPECT_EQ(accountTab->codeAddress(), ada);

    // Back on the account tab ends the shared pending flow. The account tab returns to its own
    // sign-in code request, while onboarding, which did not press back, lands on the form.
    accountTab->back();
    settle();
    EXPECT_EQ(onboarding->screen(), Screen::SignInForm);
    EXPECT_EQ(accountTab->screen(), Screen::SignInCodeRequest);
}

TEST_F(SignInFlowModelTest, TheFormSubmitsOnlyWithAnAddressAndAPasswordWhileNothingRuns)
{
    struct Case
    {
        QString email;
        QString password;
        bool enabled;
    };
    const QList<Case> cases = {
        {QString(), QString(), false},
        {ada, QString(), false},
        {QString(), QStringLiteral("secret"), false},
        {ada, QStringLiteral("secret"), true},
    };
    // canSubmit needs both fields non-empty. submit sends nothing when canSubmit is false, as the
    // counted passwordSignIn calls show.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.email.toStdString() + " / " + row.password.toStdString());
        auto model = flow(Surface::AccountTab);
        model->setEmail(row.email);
        model->setPassword(row.password);
        EXPECT_EQ(model->canSubmit(), row.enabled);
        // Calls are counted as a difference, since the identity client's record persists across
        // rows.
        const qsizetype before = callsOf(QStringLiteral("passwordSignIn")).size();
        model->submit();
        EXPECT_EQ(callsOf(QStringLiteral("passwordSignIn")).size() - before, row.enabled ? 1 : 0);
    }
}

TEST_F(SignInFlowModelTest, SignInEmptiesTheFieldsOrShowsTheServicesMessage)
{
    for (const Surface surface : bothSurfaces) {
        SCOPED_TRACE(surfaceName(surface));
        auto model = flow(surface);
        model->setEmail(ada);
        model->setPassword(QStringLiteral("wrong"));
        // failNext makes only the next passwordSignIn fail. The second submit then succeeds, which
        // clears the message and both fields.
        identity.failNext(QStringLiteral("passwordSignIn"), QStringLiteral("Invalid login credentials"));
        model->submit();
        EXPECT_EQ(model->errorMessage(), QStringLiteral("Invalid login credentials"));
        EXPECT_FALSE(model->isLoading());
        EXPECT_TRUE(model->canSubmit()) << "a failure leaves the form usable";

        model->submit();
        EXPECT_TRUE(model->errorMessage().isEmpty());
        EXPECT_TRUE(model->email().isEmpty());
        EXPECT_TRUE(model->password().isEmpty());
    }
}

TEST_F(SignInFlowModelTest, RegistrationSendsANameOnlyWhenOneIsTypedAndAsksForTheCodeWhenNeeded)
{
    struct Case
    {
        QString name;
        bool confirmationNeeded;
        QString metadata;
        Screen after;
    };
    // Without a typed name the registration call carries no-metadata; with one, a full_name JSON
    // object. A null created session means confirmation is needed, so the flow moves to the
    // confirmation code screen and AppState records the address. A returned session signs in
    // directly and the form stays.
    const QList<Case> cases = {
        {QString(), true, QStringLiteral("no-metadata"), Screen::ConfirmationCode},
        {QStringLiteral("Ada"), true, QStringLiteral(R"({"full_name":"Ada"})"), Screen::ConfirmationCode},
        {QString(), false, QStringLiteral("no-metadata"), Screen::SignInForm},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        // Clears a confirmation left pending by the previous row, so each row starts on the form.
        state.clearEmailConfirmationPending();
        settle();
        SignInFlowModel model(Surface::Onboarding, SignInServices{state, manager, auth, scheduler, [] {}});
        identity.setCreatedSession(row.confirmationNeeded ? std::nullopt : std::optional<AuthSession>(session));
        model.toggleRegistering();
        EXPECT_EQ(model.submitTitle(), QStringLiteral("Create Account"));
        model.setFullName(row.name);
        model.setEmail(ada);
        model.setPassword(QStringLiteral("secret1"));
        model.submit();
        settle();

        ASSERT_FALSE(identity.calls().isEmpty());
        EXPECT_TRUE(identity.calls().last().contains(row.metadata)) << identity.calls().last().toStdString();
        EXPECT_EQ(model.screen(), row.after);
        EXPECT_EQ(state.pendingConfirmationEmail(), row.confirmationNeeded ? std::optional(ada) : std::nullopt);
        // All three fields are emptied in every row, whether or not confirmation follows.
        EXPECT_TRUE(model.email().isEmpty() && model.password().isEmpty() && model.fullName().isEmpty());
    }
}

TEST_F(SignInFlowModelTest, SwitchingBetweenSignInAndRegistrationClearsTheMessage)
{
    auto model = flow(Surface::AccountTab);
    model->setEmail(ada);
    model->setPassword(QStringLiteral("x"));
    identity.failNext(QStringLiteral("passwordSignIn"), QStringLiteral("Invalid login credentials"));
    model->submit();
    ASSERT_FALSE(model->errorMessage().isEmpty());

    // Toggling the mode drops the sign-in error and swaps the titles and the explanation. Toggling
    // again restores the sign-in texts.
    model->toggleRegistering();
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_EQ(model->title(), QStringLiteral("Create Account"));
    EXPECT_EQ(model->explanation(), QStringLiteral("Sign up to start improving your prompts"));
    model->toggleRegistering();
    EXPECT_EQ(model->title(), QStringLiteral("Welcome Back"));
    EXPECT_EQ(model->submitTitle(), QStringLiteral("Sign In"));
}

TEST_F(SignInFlowModelTest, RequestScreensSendTheCodeAndStartTheCodeEntry)
{
    struct Case
    {
        Surface surface;
        bool reset;
        QString operation;
        Screen codeScreen;
        // Back from the code entry: the request screen, with its field as the request left it.
        QString fieldAfterBack;
    };
    const QList<Case> cases = {
        {Surface::Onboarding, false, QStringLiteral("requestEmailCode"), Screen::SignInCode, ada},
        {Surface::Onboarding, true, QStringLiteral("requestPasswordReset"), Screen::ResetCode, ada},
        {Surface::AccountTab, false, QStringLiteral("requestEmailCode"), Screen::SignInCode, QString()},
        {Surface::AccountTab, true, QStringLiteral("requestPasswordReset"), Screen::ResetCode, QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.operation.toStdString() + " on " + surfaceName(row.surface));
        AppState flags(scheduler);
        auto model =
            std::make_unique<SignInFlowModel>(row.surface, SignInServices{flags, manager, auth, scheduler, [] {}});
        // The request screen is whatever screen the request produced, captured so that later steps
        // can compare against it.
        row.reset ? model->requestPasswordReset() : model->requestSignInCode();
        const Screen requestScreen = model->screen();
        EXPECT_FALSE(model->canSendCode()) << "an empty address sends nothing";
        model->setRequestEmail(ada);
        EXPECT_TRUE(model->canSendCode());

        // A failed send shows the service's text, stays on the request screen and stops loading.
        // The retry below then succeeds.
        identity.failNext(row.operation, QStringLiteral("Email rate limit exceeded"));
        model->sendCode();
        EXPECT_EQ(model->errorMessage(), QStringLiteral("Email rate limit exceeded"));
        EXPECT_EQ(model->screen(), requestScreen);
        EXPECT_FALSE(model->isLoading());

        model->sendCode();
        settle();
        EXPECT_EQ(model->screen(), row.codeScreen);
        EXPECT_EQ(model->codeAddress(), ada);
        // The recorded call starts with the operation and the address that was sent.
        EXPECT_TRUE(callsOf(row.operation).last().startsWith(row.operation + QLatin1Char(' ') + ada));

        model->back();
        settle();
        EXPECT_EQ(model->screen(), requestScreen);
        // After back, onboarding keeps the address typed on the request screen, while the account
        // tab's field is empty.
        EXPECT_EQ(model->requestEmail(), row.fieldAfterBack);

        // A second back leaves the request screen for the form and clears any message.
        model->back();
        EXPECT_EQ(model->screen(), Screen::SignInForm);
        EXPECT_TRUE(model->errorMessage().isEmpty());
    }
}

TEST_F(SignInFlowModelTest, ARejectedCodeEmptiesTheBoxesMarksThemAndSaysSo)
{
    struct Case
    {
        Surface surface;
        QString message;
    };
    // Onboarding shows the service's own text. The account tab replaces it with its
    // invalidCodeMessage.
    const QList<Case> cases = {
        {Surface::Onboarding, QStringLiteral("Token has expired or is invalid")},
        {Surface::AccountTab, SignInFlowModel::invalidCodeMessage},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(surfaceName(row.surface));
        auto model = onCodeScreen(row.surface, Screen::ConfirmationCode);
        identity.failNext(QStringLiteral("verifyEmailCode"), QStringLiteral("Token has expired or is invalid"));
        // Eight digits start verification at once, with no submit. The failure empties the field
        // and marks it as wrong.
        model->setOtpCode(QStringLiteral("12345678"));
        settle();

        EXPECT_EQ(model->errorMessage(), row.message);
        EXPECT_TRUE(model->otpHasError());
        EXPECT_TRUE(model->otpCode().isEmpty());
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(model->screen(), Screen::ConfirmationCode) << "a rejected code keeps its flow";

        // Typing again clears nothing until the next verification.
        model->setOtpCode(QStringLiteral("1"));
        EXPECT_TRUE(model->otpHasError());
        EXPECT_EQ(model->errorMessage(), row.message);
        // Back and settle end the flow, so the next row's helper starts a fresh one.
        model->back();
        settle();
    }
}

TEST_F(SignInFlowModelTest, AnAcceptedCodeEndsItsFlowAndAResetCodeAsksForTheNewPassword)
{
    struct Case
    {
        Surface surface;
        Screen screen;
        QString type;
        bool recovery;
        int settingsOpened;
    };
    // Each code screen verifies with its own type: signup, magiclink or recovery. A recovery code
    // turns on password recovery and marks settings tab 0 as pending. Only onboarding also opens
    // the settings window through the fixture's callback, which settingsOpened counts.
    const QList<Case> cases = {
        {Surface::Onboarding, Screen::ConfirmationCode, QStringLiteral("signup"), false, 0},
        {Surface::Onboarding, Screen::SignInCode, QStringLiteral("magiclink"), false, 0},
        {Surface::Onboarding, Screen::ResetCode, QStringLiteral("recovery"), true, 1},
        {Surface::AccountTab, Screen::ConfirmationCode, QStringLiteral("signup"), false, 0},
        {Surface::AccountTab, Screen::SignInCode, QStringLiteral("magiclink"), false, 0},
        {Surface::AccountTab, Screen::ResetCode, QStringLiteral("recovery"), true, 0},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.type.toStdString() + " on " + surfaceName(row.surface));
        // Resets the counter, recovery mode and the pending tab, so each row's expectations start
        // from nothing.
        settingsOpened = 0;
        state.exitPasswordRecovery();
        state.setPendingSettingsTab(std::nullopt);
        auto model = onCodeScreen(row.surface, row.screen);
        model->setOtpCode(QStringLiteral("87654321"));
        settle();

        // The recorded call lists the address, the code and the type in that order.
        EXPECT_EQ(callsOf(QStringLiteral("verifyEmailCode")).last(),
                  QStringLiteral("verifyEmailCode ada@example.com 87654321 ") + row.type);
        // An accepted code leaves the code screen for the form and empties the field.
        EXPECT_EQ(model->screen(), Screen::SignInForm);
        EXPECT_TRUE(model->otpCode().isEmpty());
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(state.isPasswordRecoveryMode(), row.recovery);
        EXPECT_EQ(state.pendingSettingsTab(), row.recovery ? std::optional(0) : std::nullopt);
        EXPECT_EQ(settingsOpened, row.settingsOpened);
    }
}

TEST_F(SignInFlowModelTest, TheCodeFieldKeepsDigitsOnlyAndVerifiesTheFirstEight)
{
    struct Case
    {
        QString input;
        QString kept;
        bool verified;
    };
    // Only decimal digits are kept, Arabic-Indic ones as the ASCII digits of the same value, and
    // digits after the eighth are dropped. Exactly eight kept digits trigger one verification.
    // Superscript two and one half are numeric but not decimal digits, so only the 1 survives.
    const QList<Case> cases = {
        {QStringLiteral("1234-5678"), QStringLiteral("12345678"), true},
        {QStringLiteral("1234567890"), QStringLiteral("12345678"), true},
        {QStringLiteral(" 12 34 56 78 "), QStringLiteral("12345678"), true},
        {QStringLiteral("1234"), QStringLiteral("1234"), false},
        {QStringLiteral("12a4"), QStringLiteral("124"), false},
        {QStringLiteral("abc"), QString(), false},
        // Arabic-Indic digits are the same numbers.
        {QStringLiteral("\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668"), QStringLiteral("12345678"), true},
        // Numeric but not digits: superscripts and fractions.
        {QStringLiteral("\u00b2\u00bd1"), QStringLiteral("1"), false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.input.toStdString());
        auto model = onCodeScreen(Surface::Onboarding, Screen::SignInCode);
        const qsizetype before = callsOf(QStringLiteral("verifyEmailCode")).size();
        // A verified code empties the field: watch what it held when it was sent.
        QString held;
        QObject::connect(model.get(), &SignInFlowModel::changed, [&] {
            if (!model->otpCode().isEmpty()) {
                held = model->otpCode();
            }
        });
        model->setOtpCode(row.input);
        EXPECT_EQ(held, row.kept);
        EXPECT_EQ(callsOf(QStringLiteral("verifyEmailCode")).size() - before, row.verified ? 1 : 0);
        if (row.verified) {
            EXPECT_TRUE(callsOf(QStringLiteral("verifyEmailCode")).last().contains(row.kept));
        }
        // Clears the pending sign-in code, so the next row's helper starts the flow afresh.
        state.clearPasswordlessLoginPending();
        settle();
    }
}

TEST_F(SignInFlowModelTest, ARefusedCharacterLeavesTheFieldThatShowsIt)
{
    auto model = onCodeScreen(Surface::AccountTab, Screen::SignInCode);
    model->setOtpCode(QStringLiteral("12"));
    QSignalSpy changes(model.get(), &SignInFlowModel::changed);
    // A refused character keeps the old value but still emits changed once. This lets a bound text
    // field that already shows 12x be reset to 12.
    model->setOtpCode(QStringLiteral("12x"));
    EXPECT_EQ(model->otpCode(), QStringLiteral("12"));
    EXPECT_EQ(changes.size(), 1) << "the field is told to show the kept code again";
}

// The countdown runs on the manual clock. It starts at 60 seconds when a code screen shows, and
// again on each resend.
TEST_F(SignInFlowModelTest, TheResendLinkWaitsAMinuteAfterEachShowingAndEachResend)
{
    auto model = onCodeScreen(Surface::Onboarding, Screen::ConfirmationCode);
    ResendCountdown *countdown = model->resendCountdown();
    EXPECT_FALSE(countdown->canResend());
    EXPECT_EQ(countdown->waitText(), QStringLiteral("Resend in 60s"));
    scheduler.advance(59);
    EXPECT_FALSE(countdown->canResend());
    EXPECT_EQ(countdown->waitText(), QStringLiteral("Resend in 1s"));
    scheduler.advance(1);
    EXPECT_TRUE(countdown->canResend());

    model->resend();
    EXPECT_FALSE(countdown->canResend());
    EXPECT_EQ(countdown->remainingSeconds(), 60);
    scheduler.advance(30);

    // Back to the form and into another code screen: a full wait again; off the code screens it stops.
    model->back();
    settle();
    // Off the code screens the countdown freezes at its current value instead of resetting or
    // running on.
    const int stopped = countdown->remainingSeconds();
    scheduler.advance(10);
    EXPECT_EQ(countdown->remainingSeconds(), stopped);
    state.setPasswordlessLoginPending(ada);
    settle();
    // Entering another code screen restarts the wait at 60 seconds.
    EXPECT_EQ(countdown->remainingSeconds(), 60);
    scheduler.advance(61);
    EXPECT_TRUE(countdown->canResend());
    // Once the wait ends, no scheduled task is left.
    EXPECT_EQ(scheduler.pendingCount(), 0) << "the timer ends once the wait is over";
}

TEST_F(SignInFlowModelTest, ResendReportsAsEachScreenDoes)
{
    struct Case
    {
        Surface surface;
        Screen screen;
        QString operation;
        // While the account tab's confirmation resend runs, the screen shows it is busy; its success is said.
        bool showsProgress;
        QString success;
    };
    // Only the account tab's confirmation resend shows progress and a success text. The other rows
    // finish quietly.
    const QList<Case> cases = {
        {Surface::AccountTab, Screen::ConfirmationCode, QStringLiteral("resendSignUpEmail"), true,
         SignInFlowModel::confirmationSentMessage},
        {Surface::AccountTab, Screen::SignInCode, QStringLiteral("requestEmailCode"), false, QString()},
        {Surface::AccountTab, Screen::ResetCode, QStringLiteral("requestPasswordReset"), false, QString()},
        {Surface::Onboarding, Screen::ConfirmationCode, QStringLiteral("resendSignUpEmail"), false, QString()},
        {Surface::Onboarding, Screen::SignInCode, QStringLiteral("requestEmailCode"), false, QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.operation.toStdString() + " on " + surfaceName(row.surface));
        auto model = onCodeScreen(row.surface, row.screen);
        if (row.screen == Screen::ConfirmationCode) {
            // holdNext keeps the resend call open until releaseHeld, so isLoading can be read
            // mid-call. The other rows are not held and are already done when resend returns.
            identity.holdNext(row.operation);
        }
        model->resend();
        EXPECT_EQ(model->isLoading(), row.showsProgress);
        identity.releaseHeld();
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(model->successMessage(), row.success);
        EXPECT_TRUE(model->errorMessage().isEmpty());
        EXPECT_TRUE(callsOf(row.operation).last().startsWith(row.operation + QLatin1Char(' ') + ada));

        // A failed resend shows the service's text and stops loading in every row here.
        identity.failNext(row.operation, QStringLiteral("Email rate limit exceeded"));
        model->resend();
        EXPECT_EQ(model->errorMessage(), QStringLiteral("Email rate limit exceeded"));
        EXPECT_FALSE(model->isLoading());
        model->back();
        settle();
    }
}

// While verification is held, the model reports loading and keeps the eight digits in the field.
// Only the answer changes that.
TEST_F(SignInFlowModelTest, WhileACodeIsCheckedTheBoxesWaitAndTheScreenSaysSo)
{
    auto model = onCodeScreen(Surface::AccountTab, Screen::SignInCode);
    identity.holdNext(QStringLiteral("verifyEmailCode"));
    model->setOtpCode(QStringLiteral("12345678"));
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(model->otpCode(), QStringLiteral("12345678"));
    identity.releaseHeld();
    EXPECT_FALSE(model->isLoading());
}

TEST_F(SignInFlowModelTest, TheBackActionsLeaveEachScreenAsItsFlowSays)
{
    struct Case
    {
        Surface surface;
        Screen from;
        Screen to;
    };
    // Back from a code screen goes to its flow's request screen, or to the form for confirmation.
    // It clears the typed code, the error mark, the message and every pending flow in AppState.
    const QList<Case> cases = {
        {Surface::Onboarding, Screen::ConfirmationCode, Screen::SignInForm},
        {Surface::Onboarding, Screen::SignInCode, Screen::SignInCodeRequest},
        {Surface::Onboarding, Screen::ResetCode, Screen::ResetCodeRequest},
        {Surface::AccountTab, Screen::ConfirmationCode, Screen::SignInForm},
        {Surface::AccountTab, Screen::SignInCode, Screen::SignInCodeRequest},
        {Surface::AccountTab, Screen::ResetCode, Screen::ResetCodeRequest},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(surfaceName(row.surface)) + " " + std::to_string(static_cast<int>(row.from)));
        auto model = onCodeScreen(row.surface, row.from);
        identity.failNext(QStringLiteral("verifyEmailCode"), QStringLiteral("Token has expired or is invalid"));
        // The rejected code sets the error mark, and then two digits are typed. So back must clear
        // both the mark and the partial code.
        model->setOtpCode(QStringLiteral("11111111"));
        model->setOtpCode(QStringLiteral("22"));
        model->back();
        settle();

        EXPECT_EQ(model->screen(), row.to);
        EXPECT_TRUE(model->otpCode().isEmpty());
        EXPECT_FALSE(model->otpHasError());
        EXPECT_TRUE(model->errorMessage().isEmpty());
        EXPECT_FALSE(state.isEmailConfirmationPending() || state.isPasswordlessLoginPending() ||
                     state.isRecoveryOTPPending());
        // A second back leaves any request screen, so the next row starts from the form.
        model->back();
    }
}

TEST_F(SignInFlowModelTest, TheScreensTextsFollowTheSurface)
{
    struct Case
    {
        Surface surface;
        Screen screen;
        QString title;
        QString back;
        bool linkHint;
    };
    // Titles and back labels differ by surface and screen. The link hint shows only on the account
    // tab's reset and confirmation code screens.
    const QList<Case> cases = {
        {Surface::Onboarding, Screen::ConfirmationCode, QStringLiteral("Verify Your Email"),
         QStringLiteral("Back to Sign In"), false},
        {Surface::Onboarding, Screen::SignInCode, QStringLiteral("Enter Your Code"), QStringLiteral("Back"), false},
        {Surface::AccountTab, Screen::SignInCode, QStringLiteral("Enter Code"), QStringLiteral("Back"), false},
        {Surface::AccountTab, Screen::ResetCode, QStringLiteral("Reset Password"), QStringLiteral("Back"), true},
        {Surface::AccountTab, Screen::ConfirmationCode, QStringLiteral("Verify Your Email"),
         QStringLiteral("Back to Sign In"), true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.title.toStdString());
        auto model = onCodeScreen(row.surface, row.screen);
        EXPECT_EQ(model->title(), row.title);
        EXPECT_EQ(model->backTitle(), row.back);
        EXPECT_EQ(model->showsLinkHint(), row.linkHint);
        model->back();
        settle();
    }
    // The request screens have texts of their own. The account tab's reset request has its own
    // explanation and an orange tint. Onboarding's sign-in code request has its own title and back
    // label.
    auto model = flow(Surface::AccountTab);
    model->requestPasswordReset();
    EXPECT_EQ(model->explanation(), QStringLiteral("Enter your email to receive a password reset code"));
    EXPECT_TRUE(model->orangeTint());
    model = flow(Surface::Onboarding);
    model->requestSignInCode();
    EXPECT_EQ(model->title(), QStringLiteral("Sign in with Code"));
    EXPECT_EQ(model->backTitle(), QStringLiteral("Back to Sign In"));
}

// webAuth.stayOpen leaves the provider window open, so the waiting state can be seen. Cancelling
// clears the spinner, the waiting text and any message.
TEST_F(SignInFlowModelTest, CancellingTheProviderSignInClearsItsSpinnerAndSaysNothing)
{
    for (const Surface surface : bothSurfaces) {
        SCOPED_TRACE(surfaceName(surface));
        auto model = flow(surface);
        webAuth.stayOpen();
        model->signInWithGoogle();
        EXPECT_TRUE(model->googleLoading());
        // Only the provider that was started shows as loading.
        EXPECT_FALSE(model->appleLoading());
        EXPECT_EQ(model->waitingText(), QStringLiteral("Continue signing in with Google in your browser…"));

        model->cancelProviderSignIn();
        EXPECT_FALSE(model->googleLoading());
        EXPECT_TRUE(model->waitingText().isEmpty());
        EXPECT_TRUE(model->errorMessage().isEmpty());
    }
}

TEST_F(SignInFlowModelTest, AProviderFailureIsShownUnlessItIsACancellation)
{
    struct Case
    {
        Surface surface;
        WebAuthOutcome outcome;
        QString message;
    };
    // cancelledByUser marks a plain cancellation by its kind. The denied outcome uses another code
    // with cancelling words, and the broken outcome is a real failure. finishWith ends the
    // provider window at once, so the result is visible right after signInWithApple.
    const WebAuthOutcome cancelled{.errorCode = WebAuthOutcome::cancelledByUser};
    const WebAuthOutcome denied{.errorCode = 3, .errorDescription = QStringLiteral("The user cancelled the sign-in")};
    const WebAuthOutcome broken{.errorCode = 2, .errorDescription = QStringLiteral("The browser could not be opened.")};
    const QList<Case> cases = {
        {Surface::Onboarding, cancelled, QString()},
        {Surface::AccountTab, cancelled, QString()},
        // Onboarding knows a cancellation by its words; the account tab only by its kind.
        {Surface::Onboarding, denied, QString()},
        {Surface::AccountTab, denied, QStringLiteral("The user cancelled the sign-in")},
        {Surface::Onboarding, broken, QStringLiteral("The browser could not be opened.")},
        {Surface::AccountTab, broken, QStringLiteral("The browser could not be opened.")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(surfaceName(row.surface)) + " " + row.outcome.errorDescription.toStdString());
        auto model = flow(row.surface);
        webAuth.finishWith(row.outcome);
        model->signInWithApple();
        EXPECT_FALSE(model->appleLoading());
        EXPECT_EQ(model->errorMessage(), row.message);
    }
}

TEST_F(SignInFlowModelTest, AProviderSignInCompletesThroughTheCallback)
{
    auto model = flow(Surface::Onboarding);
    // An outcome holding a callback URL and no error is handed once to the identity client's
    // completeFromCallbackUrl. The spinner then ends without a message.
    webAuth.finishWith(WebAuthOutcome{.callbackUrl = QUrl(QStringLiteral("wordloom://auth/callback?code=abc"))});
    model->signInWithGoogle();
    EXPECT_FALSE(model->googleLoading());
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_EQ(callsOf(QStringLiteral("completeFromCallbackUrl")).size(), 1);
}

// The verification is held, the model is destroyed, and then the answer is released. The late
// answer must not touch the destroyed model, and nothing else ends the flow, so the sign-in code
// stays pending.
TEST_F(SignInFlowModelTest, AFlowDestroyedWhileItsCallRunsIsLeftAlone)
{
    auto model = onCodeScreen(Surface::AccountTab, Screen::SignInCode);
    identity.holdNext(QStringLiteral("verifyEmailCode"));
    model->setOtpCode(QStringLiteral("12345678"));
    model.reset();
    identity.releaseHeld();
    settle();
    EXPECT_TRUE(state.isPasswordlessLoginPending()) << "nobody is left to finish the flow";
}

} // namespace

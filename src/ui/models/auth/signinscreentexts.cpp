/*
 * Maps each pair of surface and sub-screen to the fixed words, header symbol and tint shown on it.
 * signInScreenTexts picks one of two per-surface functions by surface, and each function switches
 * over the screen. Any field a case leaves out keeps its default from SignInScreenTexts, so an
 * empty string or false means the screen shows no such text or hint. The two surfaces differ in
 * titles, explanations, back-button wording and showsLinkHint, which only the account tab sets.
 */
#include "ui/models/auth/signinscreentexts.h"

namespace {

// Shared by both surfaces' code-request screens, so that explanation reads the same wherever the
// flow is shown.
const QString codeSentTo = QStringLiteral("We'll send a verification code to your email");

// Onboarding never sets showsLinkHint, so its code screens keep the default false.
SignInScreenTexts onboardingTexts(SignInScreen screen)
{
    switch (screen) {
    case SignInScreen::SignInForm:
        return {.title = QStringLiteral("Welcome to Lumora Prompt"),
                .explanation = QStringLiteral("Improve your prompts with AI-powered assistance")};
    case SignInScreen::SignInCodeRequest:
        return {.symbol = QStringLiteral("envelope.fill"),
                .title = QStringLiteral("Sign in with Code"),
                .explanation = codeSentTo,
                .actionTitle = QStringLiteral("Send Code"),
                .backTitle = QStringLiteral("Back to Sign In")};
    // The password-reset screens take the orange tint; every other screen keeps the default blue.
    case SignInScreen::ResetCodeRequest:
        return {.symbol = QStringLiteral("key.fill"),
                .tint = SignInTint::Orange,
                .title = QStringLiteral("Reset Password"),
                .explanation = QStringLiteral("Enter your email and we'll send you a code to reset your password"),
                .actionTitle = QStringLiteral("Send Reset Code"),
                .backTitle = QStringLiteral("Back to Sign In")};
    // The code-entry screens give no explanation or action title, so both stay empty.
    case SignInScreen::ConfirmationCode:
        return {.symbol = QStringLiteral("envelope.badge"),
                .title = QStringLiteral("Verify Your Email"),
                .backTitle = QStringLiteral("Back to Sign In")};
    case SignInScreen::SignInCode:
        return {.symbol = QStringLiteral("envelope.badge"),
                .title = QStringLiteral("Enter Your Code"),
                .backTitle = QStringLiteral("Back")};
    // ResetCode breaks out to the return after the switch, which also answers a value outside the
    // listed cases, so the function always returns.
    case SignInScreen::ResetCode:
        break;
    }
    return {.symbol = QStringLiteral("key.fill"),
            .tint = SignInTint::Orange,
            .title = QStringLiteral("Reset Password"),
            .backTitle = QStringLiteral("Back")};
}

// Same screens as onboarding with other wording and back titles; the confirmation and reset code
// screens also set showsLinkHint.
SignInScreenTexts accountTabTexts(SignInScreen screen)
{
    switch (screen) {
    case SignInScreen::SignInForm:
        return {.title = QStringLiteral("Welcome Back"), .explanation = QStringLiteral("Sign in to continue")};
    case SignInScreen::SignInCodeRequest:
        return {.symbol = QStringLiteral("envelope.fill"),
                .title = QStringLiteral("Sign In with Code"),
                .explanation = codeSentTo,
                .actionTitle = QStringLiteral("Send Code"),
                .backTitle = QStringLiteral("Back")};
    case SignInScreen::ResetCodeRequest:
        return {.symbol = QStringLiteral("key.fill"),
                .tint = SignInTint::Orange,
                .title = QStringLiteral("Reset Password"),
                .explanation = QStringLiteral("Enter your email to receive a password reset code"),
                .actionTitle = QStringLiteral("Send Reset Code"),
                .backTitle = QStringLiteral("Back")};
    case SignInScreen::ConfirmationCode:
        return {.symbol = QStringLiteral("envelope.badge"),
                .title = QStringLiteral("Verify Your Email"),
                .backTitle = QStringLiteral("Back to Sign In"),
                .showsLinkHint = true};
    case SignInScreen::SignInCode:
        return {.symbol = QStringLiteral("envelope.badge"),
                .title = QStringLiteral("Enter Code"),
                .backTitle = QStringLiteral("Back")};
    case SignInScreen::ResetCode:
        break;
    }
    return {.symbol = QStringLiteral("key.fill"),
            .tint = SignInTint::Orange,
            .title = QStringLiteral("Reset Password"),
            .backTitle = QStringLiteral("Back"),
            .showsLinkHint = true};
}

} // namespace

SignInScreenTexts signInScreenTexts(SignInSurface surface, SignInScreen screen)
{
    // Any surface other than Onboarding gets the account tab's texts; for example, (AccountTab,
    // ResetCode) reaches the fallback return in accountTabTexts and gets the orange tint with
    // showsLinkHint true.
    return surface == SignInSurface::Onboarding ? onboardingTexts(screen) : accountTabTexts(screen);
}

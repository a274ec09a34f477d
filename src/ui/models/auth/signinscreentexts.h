#pragma once

#include <QString>

// Where a sign-in flow is shown: the first page of onboarding, or the account tab of the settings window while
// nobody is signed in. Both drive the same flows; their layouts and some wordings differ.
enum class SignInSurface
{
    Onboarding,
    AccountTab,
};

// The sub-screens of a sign-in flow, one shown at a time.
enum class SignInScreen
{
    SignInForm,
    SignInCodeRequest,
    ResetCodeRequest,
    ConfirmationCode,
    SignInCode,
    ResetCode,
};

// The colour of a sub-screen's header symbol.
enum class SignInTint
{
    Blue,
    Orange,
};

// The fixed words and symbol of one sub-screen on one surface.
struct SignInScreenTexts
{
    QString symbol;
    SignInTint tint = SignInTint::Blue;
    QString title;
    QString explanation;
    // The request screens' send button.
    QString actionTitle;
    QString backTitle;
    // The code screens that also accept the link in the e-mail say so (account tab only).
    bool showsLinkHint = false;
};

SignInScreenTexts signInScreenTexts(SignInSurface surface, SignInScreen screen);

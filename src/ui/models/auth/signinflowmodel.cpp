#include "ui/models/auth/signinflowmodel.h"

#include "auth/autherror.h"
#include "auth/authservice.h"
#include "auth/supabasemanager.h"
#include "backend/appstate.h"
#include "runtime/error.h"
#include "runtime/tasks.h"
#include "ui/models/auth/otpcode.h"

#include <QPointer>

namespace {

const QString component = QStringLiteral("SignIn");

} // namespace

// The code screen showing: where AppState says the code went and what kind of code it is.
struct SignInFlowModel::CodeFlow
{
    std::optional<QString> address;
    EmailOtpType type;
};

SignInFlowModel::SignInFlowModel(SignInSurface surface, SignInServices services, QObject *parent)
    : QObject(parent)
    , m_surface(surface)
    , m_services(std::move(services))
    , m_resend(m_services.scheduler)
{
    AppState &state = m_services.appState;
    for (const auto signal : {&AppState::isEmailConfirmationPendingChanged, &AppState::pendingConfirmationEmailChanged,
                              &AppState::isPasswordlessLoginPendingChanged, &AppState::passwordlessLoginEmailChanged,
                              &AppState::isRecoveryOTPPendingChanged, &AppState::recoveryOTPEmailChanged}) {
        connect(&state, signal, this, &SignInFlowModel::updateScreen);
    }
    updateScreen();
}

SignInFlowModel::~SignInFlowModel() = default;

bool SignInFlowModel::showsRequest() const
{
    return m_screen == SignInScreen::SignInCodeRequest || m_screen == SignInScreen::ResetCodeRequest;
}

bool SignInFlowModel::showsCodeEntry() const
{
    return m_screen == SignInScreen::ConfirmationCode || m_screen == SignInScreen::SignInCode ||
           m_screen == SignInScreen::ResetCode;
}

// The flows in AppState come first; of the screen's own request screens, onboarding checks the sign-in code
// first and the account tab the reset code.
void SignInFlowModel::updateScreen()
{
    const AppState &state = m_services.appState;
    SignInScreen screen = SignInScreen::SignInForm;
    const bool resetFirst = m_surface == SignInSurface::AccountTab;
    if (state.isEmailConfirmationPending()) {
        screen = SignInScreen::ConfirmationCode;
    } else if (state.isPasswordlessLoginPending()) {
        screen = SignInScreen::SignInCode;
    } else if (state.isRecoveryOTPPending()) {
        screen = SignInScreen::ResetCode;
    } else if (m_showForgotPassword && (resetFirst || !m_showPasswordlessLogin)) {
        screen = SignInScreen::ResetCodeRequest;
    } else if (m_showPasswordlessLogin) {
        screen = SignInScreen::SignInCodeRequest;
    }
    const SignInScreen previous = std::exchange(m_screen, screen);
    // The resend link waits a full cooldown from each showing of a code screen.
    if (showsCodeEntry() && previous != screen) {
        m_resend.start();
    } else if (!showsCodeEntry()) {
        m_resend.stop();
    }
    notify();
}

void SignInFlowModel::setEmail(const QString &email)
{
    if (m_email != email) {
        m_email = email;
        notify();
    }
}

void SignInFlowModel::setPassword(const QString &password)
{
    if (m_password != password) {
        m_password = password;
        notify();
    }
}

void SignInFlowModel::setFullName(const QString &fullName)
{
    if (m_fullName != fullName) {
        m_fullName = fullName;
        notify();
    }
}

bool SignInFlowModel::canSubmit() const
{
    return !m_email.isEmpty() && !m_password.isEmpty() && !m_isLoading;
}

QString SignInFlowModel::submitTitle() const
{
    return m_isRegistering ? QStringLiteral("Create Account") : QStringLiteral("Sign In");
}

QString SignInFlowModel::requestEmail() const
{
    return m_screen == SignInScreen::ResetCodeRequest ? m_forgotPasswordEmail : m_passwordlessEmail;
}

void SignInFlowModel::setRequestEmail(const QString &email)
{
    QString &field = m_screen == SignInScreen::ResetCodeRequest ? m_forgotPasswordEmail : m_passwordlessEmail;
    if (field != email) {
        field = email;
        notify();
    }
}

bool SignInFlowModel::canSendCode() const
{
    return showsRequest() && !requestEmail().isEmpty() && !m_isLoading;
}

QString SignInFlowModel::title() const
{
    if (m_isRegistering && m_screen == SignInScreen::SignInForm && inAccountTab()) {
        return QStringLiteral("Create Account");
    }
    return texts().title;
}

QString SignInFlowModel::explanation() const
{
    if (m_isRegistering && m_screen == SignInScreen::SignInForm && inAccountTab()) {
        return QStringLiteral("Sign up to start improving your prompts");
    }
    return texts().explanation;
}

std::optional<SignInFlowModel::CodeFlow> SignInFlowModel::codeFlow() const
{
    const AppState &state = m_services.appState;
    switch (m_screen) {
    case SignInScreen::ConfirmationCode:
        return CodeFlow{state.pendingConfirmationEmail(), EmailOtpType::Signup};
    case SignInScreen::SignInCode:
        return CodeFlow{state.passwordlessLoginEmail(), EmailOtpType::Magiclink};
    case SignInScreen::ResetCode:
        return CodeFlow{state.recoveryOTPEmail(), EmailOtpType::Recovery};
    case SignInScreen::SignInForm:
    case SignInScreen::SignInCodeRequest:
    case SignInScreen::ResetCodeRequest:
        break;
    }
    return std::nullopt;
}

QString SignInFlowModel::codeAddress() const
{
    const std::optional<CodeFlow> flow = codeFlow();
    return flow && flow->address ? *flow->address : QStringLiteral("your email");
}

void SignInFlowModel::setOtpCode(const QString &input)
{
    const QString code = filterOtpCode(input, codeLength);
    const bool codeChanged = code != m_otpCode;
    m_otpCode = code;
    // A refused character must also leave the field, which still shows it.
    if (codeChanged || code != input) {
        notify();
    }
    if (!codeChanged || code.size() != codeLength) {
        return;
    }
    const std::optional<CodeFlow> flow = codeFlow();
    if (!flow || !flow->address) {
        return;
    }
    startDetached(verify(*flow->address, code, m_screen), component, QStringLiteral("Verifying a code"));
}

bool SignInFlowModel::googleLoading() const
{
    return m_provider == OAuthProviderType::Google;
}

bool SignInFlowModel::appleLoading() const
{
    return m_provider == OAuthProviderType::Apple;
}

QString SignInFlowModel::waitingText() const
{
    if (!m_provider) {
        return {};
    }
    return QStringLiteral("Continue signing in with %1 in your browser…")
        .arg(*m_provider == OAuthProviderType::Apple ? QStringLiteral("Apple") : QStringLiteral("Google"));
}

void SignInFlowModel::startRequest()
{
    m_isLoading = true;
    m_errorMessage.clear();
    notify();
}

void SignInFlowModel::fail(const std::exception &failure)
{
    m_errorMessage = describe(failure);
    m_isLoading = false;
    notify();
}

void SignInFlowModel::submit()
{
    if (!canSubmit()) {
        return;
    }
    startRequest();
    if (m_isRegistering) {
        const std::optional<QString> name = m_fullName.isEmpty() ? std::nullopt : std::optional<QString>(m_fullName);
        startDetached(registerAccount(m_email, m_password, name), component, QStringLiteral("Registering"));
    } else {
        startDetached(signIn(m_email, m_password), component, QStringLiteral("Signing in"));
    }
}

QCoro::Task<> SignInFlowModel::signIn(QString email, QString password)
{
    const QPointer<SignInFlowModel> self(this);
    try {
        QCoro::Task<> signingIn = m_services.auth.signIn(std::move(email), std::move(password));
        co_await std::move(signingIn);
    } catch (const std::exception &failure) {
        if (self) {
            fail(failure);
        }
        co_return;
    }
    if (self) {
        m_isLoading = false;
        m_email.clear();
        m_password.clear();
        notify();
    }
}

QCoro::Task<> SignInFlowModel::registerAccount(QString email, QString password, std::optional<QString> fullName)
{
    const QPointer<SignInFlowModel> self(this);
    const QString remembered = email;
    bool needsConfirmation = false;
    try {
        QCoro::Task<bool> registering =
            m_services.supabase.registerAccount(std::move(email), std::move(password), std::move(fullName));
        needsConfirmation = co_await std::move(registering);
    } catch (const std::exception &failure) {
        if (self) {
            fail(failure);
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    m_isLoading = false;
    if (needsConfirmation) {
        m_services.appState.setEmailConfirmationPending(remembered);
    }
    m_email.clear();
    m_password.clear();
    m_fullName.clear();
    notify();
}

void SignInFlowModel::toggleRegistering()
{
    m_isRegistering = !m_isRegistering;
    m_errorMessage.clear();
    notify();
}

void SignInFlowModel::requestSignInCode()
{
    m_showPasswordlessLogin = true;
    updateScreen();
}

void SignInFlowModel::requestPasswordReset()
{
    m_showForgotPassword = true;
    updateScreen();
}

void SignInFlowModel::sendCode()
{
    if (!canSendCode()) {
        return;
    }
    startRequest();
    if (m_screen == SignInScreen::ResetCodeRequest) {
        startDetached(sendResetCode(m_forgotPasswordEmail), component, QStringLiteral("Sending a reset code"));
    } else {
        startDetached(sendSignInCode(m_passwordlessEmail), component, QStringLiteral("Sending a sign-in code"));
    }
}

QCoro::Task<> SignInFlowModel::sendSignInCode(QString email)
{
    return requestCode(m_services.supabase.sendPasswordlessCode(email), [this, email] {
        m_services.appState.setPasswordlessLoginPending(email);
        m_showPasswordlessLogin = false;
        // The account tab starts the next request empty; onboarding keeps the address for a way back.
        if (inAccountTab()) {
            m_passwordlessEmail.clear();
        }
    });
}

QCoro::Task<> SignInFlowModel::sendResetCode(QString email)
{
    return requestCode(m_services.supabase.sendPasswordReset(email), [this, email] {
        m_services.appState.setRecoveryOTPPending(email);
        m_showForgotPassword = false;
        if (inAccountTab()) {
            m_forgotPasswordEmail.clear();
        }
    });
}

QCoro::Task<> SignInFlowModel::requestCode(QCoro::Task<> request, std::function<void()> sent)
{
    const QPointer<SignInFlowModel> self(this);
    try {
        co_await std::move(request);
    } catch (const std::exception &failure) {
        if (self) {
            fail(failure);
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    sent();
    m_isLoading = false;
    updateScreen();
}

// An accepted code ends its flow in AppState on both surfaces, so a later visit does not ask for it again; a reset
// code then asks for the new password on the account tab.
QCoro::Task<> SignInFlowModel::verify(QString address, QString code, SignInScreen screen)
{
    const QPointer<SignInFlowModel> self(this);
    const EmailOtpType type = codeFlow()->type;
    m_isLoading = true;
    m_errorMessage.clear();
    m_otpHasError = false;
    notify();
    try {
        QCoro::Task<> verifying = m_services.supabase.verifyEmailCode(std::move(address), std::move(code), type);
        co_await std::move(verifying);
    } catch (const std::exception &failure) {
        if (self) {
            m_otpHasError = true;
            m_otpCode.clear();
            m_errorMessage = inAccountTab() ? invalidCodeMessage : describe(failure);
            m_isLoading = false;
            notify();
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    m_isLoading = false;
    m_otpCode.clear();
    AppState &state = m_services.appState;
    if (screen == SignInScreen::ConfirmationCode) {
        state.clearEmailConfirmationPending();
    } else if (screen == SignInScreen::SignInCode) {
        state.clearPasswordlessLoginPending();
    } else {
        state.clearRecoveryOTPPending();
        state.enterPasswordRecovery();
        if (!inAccountTab() && m_services.openSettings) {
            m_services.openSettings();
        }
    }
    notify();
}

void SignInFlowModel::resend()
{
    const std::optional<CodeFlow> flow = codeFlow();
    m_resend.start();
    if (!flow || !flow->address) {
        return;
    }
    if (inAccountTab() && m_screen == SignInScreen::ConfirmationCode) {
        m_isLoading = true;
        m_errorMessage.clear();
        m_successMessage.clear();
        notify();
    }
    startDetached(resendCode(*flow->address, m_screen), component, QStringLiteral("Sending the code again"));
}

QCoro::Task<> SignInFlowModel::resendCode(QString address, SignInScreen screen)
{
    const QPointer<SignInFlowModel> self(this);
    // Only the account tab's confirmation screen shows that a resend runs and that it succeeded.
    const bool reportsProgress = inAccountTab() && screen == SignInScreen::ConfirmationCode;
    try {
        QCoro::Task<> sending =
            screen == SignInScreen::ConfirmationCode ? m_services.supabase.resendConfirmation(std::move(address))
            : screen == SignInScreen::SignInCode     ? m_services.supabase.sendPasswordlessCode(std::move(address))
                                                     : m_services.supabase.sendPasswordReset(std::move(address));
        co_await std::move(sending);
    } catch (const std::exception &failure) {
        if (self) {
            fail(failure);
        }
        co_return;
    }
    if (self && reportsProgress) {
        m_successMessage = confirmationSentMessage;
        m_isLoading = false;
        notify();
    }
}

void SignInFlowModel::back()
{
    AppState &state = m_services.appState;
    switch (m_screen) {
    case SignInScreen::SignInForm:
        return;
    case SignInScreen::SignInCodeRequest:
        m_showPasswordlessLogin = false;
        if (inAccountTab()) {
            m_passwordlessEmail.clear();
        }
        break;
    case SignInScreen::ResetCodeRequest:
        m_showForgotPassword = false;
        if (inAccountTab()) {
            m_successMessage.clear();
        }
        break;
    case SignInScreen::ConfirmationCode:
        state.clearEmailConfirmationPending();
        break;
    case SignInScreen::SignInCode:
        state.clearPasswordlessLoginPending();
        m_showPasswordlessLogin = true;
        break;
    case SignInScreen::ResetCode:
        state.clearRecoveryOTPPending();
        m_showForgotPassword = true;
        break;
    }
    m_otpCode.clear();
    m_otpHasError = false;
    m_errorMessage.clear();
    updateScreen();
}

void SignInFlowModel::signInWithGoogle()
{
    signInWithProvider(OAuthProviderType::Google);
}

void SignInFlowModel::signInWithApple()
{
    signInWithProvider(OAuthProviderType::Apple);
}

void SignInFlowModel::signInWithProvider(OAuthProviderType provider)
{
    if (m_provider == provider) {
        return;
    }
    m_provider = provider;
    m_errorMessage.clear();
    notify();
    startDetached(runProviderSignIn(provider, ++m_providerAttempts), component,
                  QStringLiteral("Signing in with a provider"));
}

void SignInFlowModel::cancelProviderSignIn()
{
    if (m_provider) {
        m_services.supabase.cancelOAuthSignIn();
    }
}

// Onboarding knows a cancellation by its words, the account tab by its kind; both know the cancel of the
// program's own control, which is of that kind and says "cancelled".
bool SignInFlowModel::isCancellation(const std::exception &failure) const
{
    const auto *authError = dynamic_cast<const AuthError *>(&failure);
    if (authError != nullptr && authError->kind() == AuthError::Kind::OAuthCancelled) {
        return true;
    }
    if (inAccountTab()) {
        return false;
    }
    const QString description = describe(failure);
    return description.contains(QStringLiteral("cancelled")) || description.contains(QStringLiteral("canceled"));
}

QCoro::Task<> SignInFlowModel::runProviderSignIn(OAuthProviderType provider, quint64 attempt)
{
    const QPointer<SignInFlowModel> self(this);
    std::optional<QString> problem;
    try {
        QCoro::Task<> signingIn = m_services.supabase.signInWithOAuth(provider);
        co_await std::move(signingIn);
    } catch (const std::exception &failure) {
        if (self && !isCancellation(failure)) {
            problem = describe(failure);
        }
    }
    // A newer provider sign-in replaced this one: its end belongs to the newer one's button.
    if (!self || attempt != m_providerAttempts) {
        co_return;
    }
    m_provider.reset();
    if (problem) {
        m_errorMessage = *problem;
    }
    notify();
}

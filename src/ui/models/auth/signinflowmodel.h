#pragma once

#include "ui/models/auth/resendcountdown.h"
#include "ui/models/auth/signinscreentexts.h"

#include <QObject>
#include <QString>

// moc cannot parse the C++20 concepts that the coroutine headers pull in; it needs none of these declarations.
#ifndef Q_MOC_RUN
#include <QCoroTask>
#endif

#include <exception>
#include <functional>
#include <optional>

class AppState;
class AuthService;
class Scheduler;
class SupabaseManager;
enum class OAuthProviderType;

// The services a sign-in flow calls.
struct SignInServices
{
    AppState &appState;
    SupabaseManager &supabase;
    AuthService &auth;
    Scheduler &scheduler;
    // Brings up the settings window on the tab that AppState asks for.
    std::function<void()> openSettings;
};

// One sign-in screen's state and rules: which sub-screen shows (the e-mail flows in AppState first, so a flow
// started in one window continues in the other, then the screen's own request screens, else the form), the
// fields, which buttons work, the messages, the code entry with its resend countdown, and the provider sign-in in
// the browser with its cancel. Every call runs as a task started by the button; the screen stays usable while it
// runs and shows its failure in red. Made by the screen that shows it and destroyed with it, so each showing
// starts fresh.
class SignInFlowModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool inAccountTab READ inAccountTab CONSTANT)
    Q_PROPERTY(int screen READ screenIndex NOTIFY changed)
    Q_PROPERTY(bool showsForm READ showsForm NOTIFY changed)
    Q_PROPERTY(bool showsRequest READ showsRequest NOTIFY changed)
    Q_PROPERTY(bool showsCodeEntry READ showsCodeEntry NOTIFY changed)

    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY changed)
    Q_PROPERTY(bool isRegistering READ isRegistering NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY changed)
    Q_PROPERTY(QString requestEmail READ requestEmail WRITE setRequestEmail NOTIFY changed)
    Q_PROPERTY(bool canSendCode READ canSendCode NOTIFY changed)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY changed)

    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(bool orangeTint READ orangeTint NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY changed)
    Q_PROPERTY(bool showsLinkHint READ showsLinkHint NOTIFY changed)
    Q_PROPERTY(QString codeAddress READ codeAddress NOTIFY changed)

    Q_PROPERTY(int codeLength MEMBER codeLength CONSTANT)
    Q_PROPERTY(QString otpCode READ otpCode WRITE setOtpCode NOTIFY changed)
    Q_PROPERTY(bool otpHasError READ otpHasError NOTIFY changed)
    Q_PROPERTY(ResendCountdown *countdown READ resendCountdown CONSTANT)

    Q_PROPERTY(bool googleLoading READ googleLoading NOTIFY changed)
    Q_PROPERTY(bool appleLoading READ appleLoading NOTIFY changed)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY changed)

public:
    static constexpr int codeLength = 8;
    static inline const QString invalidCodeMessage = QStringLiteral("Invalid code. Please try again.");
    static inline const QString confirmationSentMessage = QStringLiteral("Confirmation email sent!");

    SignInFlowModel(SignInSurface surface, SignInServices services, QObject *parent = nullptr);
    ~SignInFlowModel() override;

    SignInSurface surface() const { return m_surface; }
    bool inAccountTab() const { return m_surface == SignInSurface::AccountTab; }
    SignInScreen screen() const { return m_screen; }
    int screenIndex() const { return static_cast<int>(m_screen); }
    bool showsForm() const { return m_screen == SignInScreen::SignInForm; }
    bool showsRequest() const;
    bool showsCodeEntry() const;

    const QString &email() const { return m_email; }
    void setEmail(const QString &email);
    const QString &password() const { return m_password; }
    void setPassword(const QString &password);
    const QString &fullName() const { return m_fullName; }
    void setFullName(const QString &fullName);
    bool isRegistering() const { return m_isRegistering; }
    bool canSubmit() const;
    QString submitTitle() const;
    // The e-mail field of the request screen showing (the sign-in-code or the reset-code request).
    QString requestEmail() const;
    void setRequestEmail(const QString &email);
    bool canSendCode() const;

    bool isLoading() const { return m_isLoading; }
    const QString &errorMessage() const { return m_errorMessage; }
    const QString &successMessage() const { return m_successMessage; }

    QString symbol() const { return texts().symbol; }
    bool orangeTint() const { return texts().tint == SignInTint::Orange; }
    QString title() const;
    QString explanation() const;
    QString actionTitle() const { return texts().actionTitle; }
    QString backTitle() const { return texts().backTitle; }
    bool showsLinkHint() const { return texts().showsLinkHint; }
    // Where the code of the screen showing was sent, or "your email" when AppState does not know.
    QString codeAddress() const;

    const QString &otpCode() const { return m_otpCode; }
    // Takes what the code field holds now, keeps its digits (at most codeLength) and verifies a complete code.
    void setOtpCode(const QString &input);
    bool otpHasError() const { return m_otpHasError; }
    ResendCountdown *resendCountdown() { return &m_resend; }

    std::optional<OAuthProviderType> providerInProgress() const { return m_provider; }
    bool googleLoading() const;
    bool appleLoading() const;
    // While a provider sign-in waits for the browser: what the screen says meanwhile; empty otherwise.
    QString waitingText() const;

    Q_INVOKABLE void submit();
    Q_INVOKABLE void toggleRegistering();
    Q_INVOKABLE void requestSignInCode();
    Q_INVOKABLE void requestPasswordReset();
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void resend();
    Q_INVOKABLE void back();
    Q_INVOKABLE void signInWithGoogle();
    Q_INVOKABLE void signInWithApple();
    // Ends the provider sign-in that waits for the browser, as cancelled: no message.
    Q_INVOKABLE void cancelProviderSignIn();

Q_SIGNALS:
    void changed();

private:
    struct CodeFlow;

    SignInScreenTexts texts() const { return signInScreenTexts(m_surface, m_screen); }
    std::optional<CodeFlow> codeFlow() const;
    void updateScreen();
    void notify() { Q_EMIT changed(); }
    void startRequest();
    void fail(const std::exception &failure);
    bool isCancellation(const std::exception &failure) const;
    void signInWithProvider(OAuthProviderType provider);

    QCoro::Task<> signIn(QString email, QString password);
    QCoro::Task<> registerAccount(QString email, QString password, std::optional<QString> fullName);
    QCoro::Task<> sendSignInCode(QString email);
    QCoro::Task<> sendResetCode(QString email);
    // Awaits a code request; once it went out, `sent` records the pending code and the screen moves on. A failure
    // shows its message.
    QCoro::Task<> requestCode(QCoro::Task<> request, std::function<void()> sent);
    QCoro::Task<> verify(QString address, QString code, SignInScreen screen);
    QCoro::Task<> resendCode(QString address, SignInScreen screen);
    QCoro::Task<> runProviderSignIn(OAuthProviderType provider, quint64 attempt);

    SignInSurface m_surface;
    SignInServices m_services;
    SignInScreen m_screen = SignInScreen::SignInForm;
    QString m_email;
    QString m_password;
    QString m_fullName;
    bool m_isRegistering = false;
    bool m_showForgotPassword = false;
    bool m_showPasswordlessLogin = false;
    QString m_forgotPasswordEmail;
    QString m_passwordlessEmail;
    bool m_isLoading = false;
    QString m_errorMessage;
    QString m_successMessage;
    QString m_otpCode;
    bool m_otpHasError = false;
    ResendCountdown m_resend;
    std::optional<OAuthProviderType> m_provider;
    // Counts provider sign-ins: only the latest one's end clears the spinner.
    quint64 m_providerAttempts = 0;
};

/*
 * Turns the identity client's auth events into program state: the bearer token handed to
 * APIClient, the authenticated flag, and the user, credits and recovery mode in AppState.
 * startAuthListener opens an event stream and runs listen detached, and listen passes each event
 * to handleAuthEvent. That handler runs either the signed-in steps (apply the token, reset state,
 * load the profile) or the signed-out steps (clear the token, reset state). Both sets of steps
 * bump m_accountChanges, which lets loadUserProfile drop answers that arrive after their user has
 * left. The account operations forward to the client along with the redirect URLs and read nothing
 * from the sessions returned.
 */
#include "auth/supabasemanager.h"

#include "auth/autherror.h"
#include "backend/apiclient.h"
#include "backend/appstate.h"
#include "backend/promptservice.h"
#include "platform/webauthsession.h"
#include "runtime/logger.h"
#include "runtime/tasks.h"

#include <QJsonObject>
#include <QPointer>

namespace {

const QString component = QStringLiteral("SupabaseManager");

// Names each event for the log; the final return covers a value outside the enumerators, which the
// switch does not match.
QString eventName(AuthEvent event)
{
    switch (event) {
    case AuthEvent::InitialSession:
        return QStringLiteral("initialSession");
    case AuthEvent::PasswordRecovery:
        return QStringLiteral("passwordRecovery");
    case AuthEvent::SignedIn:
        return QStringLiteral("signedIn");
    case AuthEvent::SignedOut:
        return QStringLiteral("signedOut");
    case AuthEvent::TokenRefreshed:
        return QStringLiteral("tokenRefreshed");
    case AuthEvent::UserUpdated:
        return QStringLiteral("userUpdated");
    case AuthEvent::UserDeleted:
        return QStringLiteral("userDeleted");
    case AuthEvent::MfaChallengeVerified:
        return QStringLiteral("mfaChallengeVerified");
    }
    return QStringLiteral("unknown");
}

// Any provider other than Apple maps to Google.
SignInProvider signInProvider(OAuthProviderType provider)
{
    return provider == OAuthProviderType::Apple ? SignInProvider::Apple : SignInProvider::Google;
}

} // namespace

SupabaseManager::SupabaseManager(IdentityClient &client, APIClient &api, AppState &appState, PromptService &prompts,
                                 WebAuthSession &webAuth, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_api(api)
    , m_appState(appState)
    , m_prompts(prompts)
    , m_webAuth(webAuth)
{}

SupabaseManager::~SupabaseManager()
{
    // Closing the stream lets the detached listen loop end instead of acting for a destroyed
    // manager.
    stopAuthListener();
}

void SupabaseManager::startAuthListener()
{
    // The old stream is closed first, so at most one listener acts on events.
    stopAuthListener();
    m_events = m_client.authEvents();
    // listen receives its own reference to the stream, so the stream stays alive after m_events is
    // cleared.
    startDetached(listen(m_events), component, QStringLiteral("Auth listener"));
}

void SupabaseManager::stopAuthListener()
{
    if (m_events) {
        // std::exchange clears the member and passes the old stream to close in one step; a second
        // call then finds m_events null and does nothing.
        std::exchange(m_events, nullptr)->close();
    }
}

// Handles one event at a time, in order: a profile load finishes before the next event is looked at. A closed
// stream ends the loop at once, also when events are still queued.
QCoro::Task<> SupabaseManager::listen(std::shared_ptr<AuthEventStream> events)
{
    // The loop resumes after awaits that may outlive the manager, and the QPointer tells whether
    // the manager still exists before any member is touched.
    QPointer<SupabaseManager> self(this);
    while (true) {
        auto nextChange = events->next();
        const std::optional<AuthStateChange> change = co_await nextChange;
        // A change that arrives after stopAuthListener closed the stream is dropped, as is one
        // that arrives after the manager is gone.
        if (!change || events->isClosed() || !self) {
            co_return;
        }
        QCoro::Task<> handling = handleAuthEvent(change->event, change->session);
        co_await std::move(handling);
    }
}

QCoro::Task<> SupabaseManager::handleAuthEvent(AuthEvent event, std::optional<AuthSession> session)
{
    Log::line(component, QStringLiteral("Auth event: ") + eventName(event));
    switch (event) {
    case AuthEvent::InitialSession:
        // The initial event can also report that there is no session, so here the signed-out steps
        // run; a SignedIn event without a session changes nothing.
        if (session) {
            QCoro::Task<> signingIn = signedInSteps(*session);
            co_await std::move(signingIn);
        } else {
            signedOutSteps();
        }
        break;
    case AuthEvent::SignedIn:
        if (session) {
            QCoro::Task<> signingIn = signedInSteps(*session);
            co_await std::move(signingIn);
        }
        break;
    case AuthEvent::TokenRefreshed:
        // A refreshed token only replaces the bearer token; user state is not reset and the
        // profile is not reloaded.
        if (session) {
            applyToken(*session);
            Log::line(component, QStringLiteral("Token refreshed successfully"));
        }
        break;
    case AuthEvent::PasswordRecovery:
        Log::line(component, QStringLiteral("Password recovery mode activated"));
        m_appState.enterPasswordRecovery();
        break;
    case AuthEvent::UserUpdated: {
        QCoro::Task<> loading = loadUserProfile();
        co_await std::move(loading);
        break;
    }
    case AuthEvent::SignedOut:
    case AuthEvent::UserDeleted:
        signedOutSteps();
        break;
    // An MFA verification is logged above and changes nothing here.
    case AuthEvent::MfaChallengeVerified:
        break;
    }
}

// m_accessToken mirrors the token APIClient holds, so accessToken() reports the same value.
void SupabaseManager::applyToken(const AuthSession &session)
{
    m_accessToken = session.accessToken;
    m_api.setAccessToken(session.accessToken);
}

QCoro::Task<> SupabaseManager::signedInSteps(AuthSession session)
{
    // Bumping first makes any profile load still running for the previous user discard its
    // answers.
    ++m_accountChanges;
    applyToken(session);
    m_appState.resetUserState(false);
    m_isAuthenticated = true;
    QCoro::Task<> loading = loadUserProfile();
    co_await std::move(loading);
}

void SupabaseManager::signedOutSteps()
{
    ++m_accountChanges;
    m_accessToken.reset();
    m_api.setAccessToken({});
    m_isAuthenticated = false;
    m_appState.resetUserState(true);
}

// The answers belong to the user who was signed in when the load started: once that user has signed out (the
// signed-out steps, or a sign-out that could not reach the service and cleared the token), they are dropped.
QCoro::Task<> SupabaseManager::loadUserProfile()
{
    // Example: a load starts with the count at 4, and a sign-out bumps it to 5, so when the
    // profile arrives the check fails and AppState keeps its reset state.
    const quint64 account = m_accountChanges;
    const auto stillSignedIn = [this, account] {
        return account == m_accountChanges && !m_api.accessToken().isEmpty();
    };
    try {
        QCoro::Task<User> fetchingProfile = m_prompts.fetchProfile();
        const User user = co_await std::move(fetchingProfile);
        if (!stillSignedIn()) {
            co_return;
        }
        // The user is applied before credits are fetched, so a failure of the credits request
        // still leaves the profile in AppState.
        m_appState.updateUser(user);
        QCoro::Task<CreditsResponse> fetchingCredits = m_prompts.fetchCredits();
        const CreditsResponse credits = co_await std::move(fetchingCredits);
        if (!stillSignedIn()) {
            co_return;
        }
        m_appState.updateCredits(credits.remainingCredits);
    } catch (const std::exception &failure) {
        Log::line(component, QStringLiteral("Failed to load user profile: ") + describe(failure));
    }
}

QCoro::Task<bool> SupabaseManager::registerAccount(QString email, QString password, std::optional<QString> fullName)
{
    // Without a name no metadata is sent at all, rather than an empty object.
    std::optional<QJsonObject> metadata;
    if (fullName) {
        metadata = QJsonObject{{QStringLiteral("full_name"), *fullName}};
    }
    QCoro::Task<std::optional<AuthSession>> creating =
        m_client.createAccount(std::move(email), std::move(password), std::move(metadata), QUrl(confirmRedirect));
    const std::optional<AuthSession> session = co_await std::move(creating);
    // No session back means the address still needs confirming, so the result is true; a returned
    // session is not used here.
    co_return !session.has_value();
}

QCoro::Task<> SupabaseManager::verifyEmailCode(QString email, QString code, EmailOtpType type)
{
    QCoro::Task<std::optional<AuthSession>> verifying =
        m_client.verifyEmailCode(std::move(email), std::move(code), type);
    // The returned session is discarded; sign-in state changes only through the events this
    // manager handles.
    co_await std::move(verifying);
}

EmailOtpType SupabaseManager::emailOtpType(const QString &type)
{
    // The input is lower-cased before it is compared with each known type's name; when nothing
    // matches, Recovery is returned.
    const QString lowered = type.toLower();
    for (const EmailOtpType known : {EmailOtpType::Signup, EmailOtpType::Invite, EmailOtpType::Magiclink,
                                     EmailOtpType::Recovery, EmailOtpType::EmailChange, EmailOtpType::Email}) {
        if (emailOtpTypeName(known) == lowered) {
            return known;
        }
    }
    return EmailOtpType::Recovery;
}

QCoro::Task<> SupabaseManager::verifyTokenHash(QString tokenHash, QString type)
{
    QCoro::Task<std::optional<AuthSession>> verifying =
        m_client.verifyLinkToken(std::move(tokenHash), emailOtpType(type));
    co_await std::move(verifying);
}

QCoro::Task<> SupabaseManager::resendConfirmation(QString email)
{
    return m_client.resendSignUpEmail(std::move(email), QUrl(confirmRedirect));
}

QCoro::Task<> SupabaseManager::sendPasswordlessCode(QString email)
{
    return m_client.requestEmailCode(std::move(email), QUrl(callbackRedirect), false);
}

QCoro::Task<> SupabaseManager::sendPasswordReset(QString email)
{
    return m_client.requestPasswordReset(std::move(email), QUrl(recoveryRedirect));
}

QCoro::Task<> SupabaseManager::updatePassword(QString newPassword)
{
    QCoro::Task<> changing = m_client.changePassword(std::move(newPassword));
    co_await std::move(changing);
    // Recovery mode is left only after the change succeeds; a failure propagates and recovery mode
    // stays on.
    m_appState.exitPasswordRecovery();
}

QCoro::Task<> SupabaseManager::signInWithOAuth(OAuthProviderType provider)
{
    // The manager can be destroyed while the provider page is open; self is checked before the
    // callback is exchanged.
    QPointer<SupabaseManager> self(this);
    QCoro::Task<QUrl> preparing = m_client.providerSignInUrl(signInProvider(provider), QUrl(callbackRedirect));
    const QUrl signInUrl = co_await std::move(preparing);
    if (!m_webAuth.start(signInUrl, callbackScheme)) {
        throw AuthError(AuthError::Kind::OAuthSessionFailed);
    }
    QCoro::Task<WebAuthOutcome> waiting = m_webAuth.completion();
    const WebAuthOutcome outcome = co_await std::move(waiting);
    if (outcome.errorCode) {
        // The user's own cancel becomes OAuthCancelled; any other code is thrown along with the
        // platform's code and description.
        if (*outcome.errorCode == WebAuthOutcome::cancelledByUser) {
            throw AuthError(AuthError::Kind::OAuthCancelled);
        }
        throw WebAuthSessionError(*outcome.errorCode, outcome.errorDescription);
    }
    if (!outcome.callbackUrl) {
        throw AuthError(AuthError::Kind::OAuthNoCallback);
    }
    // If the manager is gone, the flow ends quietly without exchanging the callback.
    if (!self) {
        co_return;
    }
    QCoro::Task<AuthSession> exchanging = m_client.completeFromCallbackUrl(*outcome.callbackUrl);
    // The resulting session is not read here; the sign-in reaches this manager as an event.
    co_await std::move(exchanging);
}

void SupabaseManager::cancelOAuthSignIn()
{
    m_webAuth.cancel();
}

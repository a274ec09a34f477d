/*
 * Implements the identity client over a GoTrue HTTP wrapper (m_api), a key-value session storage
 * and a session keeper (m_session) that holds the signed-in state, renews it and publishes events.
 * Each sign-in path builds a request, sends it through m_api, and passes any token response to
 * adoptIfSession, which converts it and has the keeper adopt it. PKCE flows store a verifier
 * through startPkceFlow before the challenge leaves, and exchangeCode later reads, consumes and
 * deletes it. Password resets add a recovery marker to the stored verifier, so the session that
 * comes out of the exchange is adopted as a recovery. Operations on an existing session (password
 * change, renewal, sign-out) go through the keeper first.
 */
#include "auth/gotrue/gotrueclient.h"

#include "auth/gotrue/callbackparameters.h"
#include "auth/gotrue/identityserviceerror.h"
#include "auth/gotrue/pkcepair.h"
#include "platform/sessionstorage.h"
#include "runtime/logger.h"

#include <QJsonValue>
#include <QtNumeric>

namespace {

// Tag for this client's log lines.
const QString component = QStringLiteral("GoTrueClient");

// Appended to a stored verifier for password-reset flows; exchangeCode strips it and uses its
// presence to adopt the session as a recovery.
const QString recoveryMarker = QStringLiteral("/PASSWORD_RECOVERY");

// Sent as gotrue_meta_security with a null captcha_token, so no captcha token goes with the
// request.
QJsonObject captchaFree()
{
    return QJsonObject{{QStringLiteral("captcha_token"), QJsonValue::Null}};
}

GoTrueApi::Query redirectQuery(const QUrl &redirect)
{
    // An empty redirect adds no query item at all, rather than an empty redirect_to.
    if (redirect.isEmpty()) {
        return {};
    }
    return {{QStringLiteral("redirect_to"), redirect.toString(QUrl::FullyEncoded)}};
}

// A stored verifier is a JSON string, "<verifier>" or "<verifier>/PASSWORD_RECOVERY"; a bare string is read too.
QString storedVerifierText(const QByteArray &bytes)
{
    // Only one pair of enclosing quotes is removed: "\"abc/PASSWORD_RECOVERY\"" becomes
    // abc/PASSWORD_RECOVERY, while a lone quote character is kept because the size must be at
    // least two.
    QString text = QString::fromUtf8(bytes).trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        text = text.mid(1, text.size() - 2);
    }
    return text;
}

} // namespace

// Members are initialised in declaration order: the keys need m_api's project reference and
// m_session needs both keys, so m_api, the keys and m_session must stay declared in that order. A
// project reference "abcd" gives "sb-abcd-auth-token" and "sb-abcd-auth-token-code-verifier".
GoTrueClient::GoTrueClient(QUrl projectUrl, QString anonKey, HttpTransport &transport, SessionStorage &storage,
                           Scheduler &scheduler)
    : m_api(std::move(projectUrl), std::move(anonKey), transport)
    , m_storage(storage)
    , m_scheduler(scheduler)
    , m_sessionKey(QStringLiteral("sb-%1-auth-token").arg(m_api.projectRef()))
    , m_verifierKey(m_sessionKey + QStringLiteral("-code-verifier"))
    , m_session(m_api, storage, scheduler, m_sessionKey, m_verifierKey)
{}

GoTrueClient::~GoTrueClient() = default;

std::optional<QUrl> GoTrueClient::parseProjectUrl(const QString &text)
{
    // StrictMode refuses text with invalid characters instead of repairing it; an address with no
    // host, such as "https:/path", is also refused.
    const QUrl url(text, QUrl::StrictMode);
    const bool web = url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http");
    if (!url.isValid() || !web || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QCoro::Task<> GoTrueClient::start()
{
    // Restoring, refresh timing and events all live in the keeper; the client only forwards.
    return m_session.start();
}

std::shared_ptr<AuthEventStream> GoTrueClient::authEvents()
{
    return m_session.subscribe();
}

// --- Sign-in paths -----------------------------------------------------------------------------------------------

QCoro::Task<std::optional<AuthSession>> GoTrueClient::createAccount(QString email, QString password,
                                                                    std::optional<QJsonObject> metadata, QUrl redirect)
{
    // The verifier is stored before the request, so the code that a confirmation link may return
    // can later be exchanged by exchangeCode.
    QCoro::Task<PkcePair> starting = startPkceFlow(false);
    const PkcePair pkce = co_await std::move(starting);
    QJsonObject body{{QStringLiteral("email"), email},
                     {QStringLiteral("password"), password},
                     {QStringLiteral("gotrue_meta_security"), captchaFree()},
                     {QStringLiteral("code_challenge"), pkce.challenge},
                     {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
    if (metadata) {
        body.insert(QStringLiteral("data"), *metadata);
    }
    GoTrueApi::Call call{"POST", QStringLiteral("/signup"), redirectQuery(redirect), body, {}};
    QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
    QJsonObject answer = co_await std::move(sending);
    // A sign-up answer that is not a token response yields nullopt instead of an error, unlike
    // passwordSignIn.
    QCoro::Task<std::optional<AuthSession>> adopting = adoptIfSession(std::move(answer), false);
    co_return co_await std::move(adopting);
}

QCoro::Task<AuthSession> GoTrueClient::passwordSignIn(QString email, QString password)
{
    // No PKCE here: the password grant answers with tokens directly, so a missing session below is
    // treated as an invalid response.
    GoTrueApi::Call call{"POST",
                         QStringLiteral("/token"),
                         {{QStringLiteral("grant_type"), QStringLiteral("password")}},
                         QJsonObject{{QStringLiteral("email"), email},
                                     {QStringLiteral("password"), password},
                                     {QStringLiteral("gotrue_meta_security"), captchaFree()}},
                         {}};
    QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
    QJsonObject answer = co_await std::move(sending);
    QCoro::Task<std::optional<AuthSession>> adopting = adoptIfSession(std::move(answer), false);
    const std::optional<AuthSession> session = co_await std::move(adopting);
    if (!session) {
        throw IdentityServiceError::invalidResponse();
    }
    co_return *session;
}

QCoro::Task<> GoTrueClient::requestEmailCode(QString email, QUrl redirect, bool createUser)
{
    // false: a code sign-in is not a recovery, even though the same verifier key is used.
    QCoro::Task<PkcePair> starting = startPkceFlow(false);
    const PkcePair pkce = co_await std::move(starting);
    GoTrueApi::Call call{"POST",
                         QStringLiteral("/otp"),
                         redirectQuery(redirect),
                         QJsonObject{{QStringLiteral("email"), email},
                                     {QStringLiteral("create_user"), createUser},
                                     {QStringLiteral("gotrue_meta_security"), captchaFree()},
                                     {QStringLiteral("code_challenge"), pkce.challenge},
                                     {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}},
                         {}};
    QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
    // The answer body is not used; a failure surfaces as the exception that send throws.
    co_await std::move(sending);
}

QCoro::Task<std::optional<AuthSession>> GoTrueClient::verifyEmailCode(QString email, QString code, EmailOtpType type)
{
    GoTrueApi::Call call{"POST",
                         QStringLiteral("/verify"),
                         {},
                         QJsonObject{{QStringLiteral("email"), email},
                                     {QStringLiteral("token"), code},
                                     {QStringLiteral("type"), emailOtpTypeName(type)}},
                         {}};
    QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
    QJsonObject answer = co_await std::move(sending);
    // A verified code signs in, whatever its type: whether that starts a password recovery is the caller's
    // decision (the reset-code screen, a link whose type is exactly "recovery"), so no PasswordRecovery here.
    QCoro::Task<std::optional<AuthSession>> adopting = adoptIfSession(std::move(answer), false);
    co_return co_await std::move(adopting);
}

QCoro::Task<std::optional<AuthSession>> GoTrueClient::verifyLinkToken(QString tokenHash, EmailOtpType type)
{
    // The service refuses anything besides these two fields in a token-hash verification.
    GoTrueApi::Call call{
        "POST",
        QStringLiteral("/verify"),
        {},
        QJsonObject{{QStringLiteral("token_hash"), tokenHash}, {QStringLiteral("type"), emailOtpTypeName(type)}},
        {}};
    QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
    QJsonObject answer = co_await std::move(sending);
    // As for codes: the link's own type word decides about recovery, not the type it was verified as.
    QCoro::Task<std::optional<AuthSession>> adopting = adoptIfSession(std::move(answer), false);
    co_return co_await std::move(adopting);
}

QCoro::Task<> GoTrueClient::resendSignUpEmail(QString email, QUrl redirect)
{
    // No challenge is sent and the verifier key is left alone, so any verifier stored by an
    // earlier createAccount stays in place.
    GoTrueApi::Call call{"POST",
                         QStringLiteral("/resend"),
                         redirectQuery(redirect),
                         QJsonObject{{QStringLiteral("type"), QStringLiteral("signup")},
                                     {QStringLiteral("email"), email},
                                     {QStringLiteral("gotrue_meta_security"), captchaFree()}},
                         {}};
    QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
    co_await std::move(sending);
}

QCoro::Task<> GoTrueClient::requestPasswordReset(QString email, QUrl redirect)
{
    // true adds the recovery marker, so the code in the reset link is later adopted as a password
    // recovery in exchangeCode.
    QCoro::Task<PkcePair> starting = startPkceFlow(true);
    const PkcePair pkce = co_await std::move(starting);
    GoTrueApi::Call call{"POST",
                         QStringLiteral("/recover"),
                         redirectQuery(redirect),
                         QJsonObject{{QStringLiteral("email"), email},
                                     {QStringLiteral("gotrue_meta_security"), captchaFree()},
                                     {QStringLiteral("code_challenge"), pkce.challenge},
                                     {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}},
                         {}};
    QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
    co_await std::move(sending);
}

QCoro::Task<AuthSession> GoTrueClient::installSession(QString accessToken, QString refreshToken)
{
    // The expiry comes from the access token itself and is compared in seconds since the epoch.
    // For an expiry of now + 3600, secondsLeft is 3600; if that is at least refreshMarginSeconds
    // the token is kept and 3600 becomes expires_in.
    const std::optional<qint64> expiry = GoTrueSession::tokenExpiry(accessToken);
    const qint64 now = m_scheduler.now().toSecsSinceEpoch();
    std::optional<GoTrueSession> session;
    // An expiry so far in the past that the difference does not fit counts as expired.
    qint64 secondsLeft = 0;
    // qSubOverflow returns true when expiry minus now does not fit in qint64.
    if (!expiry || qSubOverflow(*expiry, now, &secondsLeft) || secondsLeft < SessionKeeper::refreshMarginSeconds) {
        // Expired, about to, or unreadable: the refresh token alone yields a complete session.
        QCoro::Task<QJsonObject> refreshing = m_api.refreshGrant(std::move(refreshToken));
        const QJsonObject answer = co_await std::move(refreshing);
        session = GoTrueSession::fromTokenResponse(answer, m_scheduler.now());
    } else {
        // The token still has time: the user fetched with it supplies the user object that a token
        // response needs, and a failed fetch throws before anything is adopted.
        QCoro::Task<QJsonObject> fetching = m_api.user(accessToken);
        const QJsonObject user = co_await std::move(fetching);
        session = GoTrueSession::fromTokenResponse(QJsonObject{{QStringLiteral("access_token"), accessToken},
                                                               {QStringLiteral("token_type"), QStringLiteral("bearer")},
                                                               {QStringLiteral("expires_in"), secondsLeft},
                                                               {QStringLiteral("expires_at"), *expiry},
                                                               {QStringLiteral("refresh_token"), refreshToken},
                                                               {QStringLiteral("user"), user}},
                                                   m_scheduler.now());
    }
    // Either branch can yield no session; nothing has been adopted at this point, so the keeper's
    // state is unchanged.
    if (!session) {
        throw IdentityServiceError::invalidResponse();
    }
    // Converted before the move into adopt, which consumes session.
    const AuthSession installed = session->toAuthSession();
    // false: an installed session is never a password recovery.
    QCoro::Task<> adopting = m_session.adopt(std::move(*session), false);
    co_await std::move(adopting);
    co_return installed;
}

QCoro::Task<AuthSession> GoTrueClient::completeFromCallbackUrl(QUrl callbackUrl)
{
    // Error parameters come before everything else: error_code wins over error for the code, and
    // error_description wins over both for the message. A callback carrying only
    // error=access_denied throws with access_denied as both code and message, and with status 0.
    const CallbackParameters parameters(callbackUrl);
    const auto error = parameters.value(QStringLiteral("error"));
    const auto errorCode = parameters.value(QStringLiteral("error_code"));
    const auto errorDescription = parameters.value(QStringLiteral("error_description"));
    if (error || errorCode || errorDescription) {
        const QString code = errorCode.value_or(error.value_or(QString()));
        QString message = errorDescription.value_or(QString());
        if (message.isEmpty()) {
            message = code.isEmpty() ? QStringLiteral("The sign-in failed") : code;
        }
        throw IdentityServiceError(0, code, message);
    }
    // A code means a PKCE flow: it is exchanged with the verifier stored when that flow began.
    if (const auto code = parameters.value(QStringLiteral("code"))) {
        QCoro::Task<AuthSession> exchanging = exchangeCode(*code);
        co_return co_await std::move(exchanging);
    }
    const auto accessToken = parameters.value(QStringLiteral("access_token"));
    const auto refreshToken = parameters.value(QStringLiteral("refresh_token"));
    // A missing or non-numeric value becomes 0 through toLongLong; expires_in must then be
    // positive, while expires_at may stay 0.
    const qint64 expiresIn = parameters.value(QStringLiteral("expires_in")).value_or(QString()).toLongLong();
    const qint64 expiresAt = parameters.value(QStringLiteral("expires_at")).value_or(QString()).toLongLong();
    if (!accessToken || accessToken->isEmpty() || !refreshToken || refreshToken->isEmpty() || expiresIn <= 0) {
        throw IdentityServiceError::invalidCallback();
    }
    // Only a type of exactly "recovery" marks the session from the fragment as a password
    // recovery.
    const bool recovery = parameters.value(QStringLiteral("type")) == QStringLiteral("recovery");
    QCoro::Task<AuthSession> completing =
        sessionFromFragment(*accessToken, *refreshToken, expiresIn, expiresAt, recovery);
    co_return co_await std::move(completing);
}

QCoro::Task<AuthSession> GoTrueClient::exchangeCode(QString code)
{
    QCoro::Task<std::optional<QByteArray>> reading = m_storage.retrieve(m_verifierKey);
    const std::optional<QByteArray> stored = co_await std::move(reading);
    // No stored value and an empty one both end in verifierMissing below, before any request is
    // sent.
    QString verifier = stored ? storedVerifierText(*stored) : QString();
    // "\"v1/PASSWORD_RECOVERY\"" is read as v1 with recovery set; "\"v1\"" is read as v1 with
    // recovery clear.
    const bool recovery = verifier.endsWith(recoveryMarker);
    if (recovery) {
        verifier.chop(recoveryMarker.size());
    }
    if (verifier.isEmpty()) {
        throw IdentityServiceError::verifierMissing();
    }
    GoTrueApi::Call call{"POST",
                         QStringLiteral("/token"),
                         {{QStringLiteral("grant_type"), QStringLiteral("pkce")}},
                         QJsonObject{{QStringLiteral("auth_code"), code}, {QStringLiteral("code_verifier"), verifier}},
                         {}};
    // A failure of the exchange is held rather than thrown at once, so the verifier is removed
    // whether or not the exchange worked.
    QJsonObject answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // A code is good for one attempt, and so is its verifier.
    try {
        QCoro::Task<> removing = m_storage.remove(m_verifierKey);
        co_await std::move(removing);
    } catch (const std::exception &removal) {
        Log::line(component, QStringLiteral("Could not remove the code verifier: ") + describe(removal));
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // The recovery flag read from the stored verifier decides how the keeper adopts the session.
    QCoro::Task<std::optional<AuthSession>> adopting = adoptIfSession(std::move(answer), recovery);
    const std::optional<AuthSession> session = co_await std::move(adopting);
    if (!session) {
        throw IdentityServiceError::invalidResponse();
    }
    co_return *session;
}

QCoro::Task<AuthSession> GoTrueClient::sessionFromFragment(QString accessToken, QString refreshToken, qint64 expiresIn,
                                                           qint64 expiresAt, bool recovery)
{
    // The fragment carries no user object, so it is fetched with the access token; a token the
    // service rejects throws here.
    QCoro::Task<QJsonObject> fetching = m_api.user(accessToken);
    const QJsonObject user = co_await std::move(fetching);
    QJsonObject response{{QStringLiteral("access_token"), accessToken},
                         {QStringLiteral("token_type"), QStringLiteral("bearer")},
                         {QStringLiteral("expires_in"), expiresIn},
                         {QStringLiteral("refresh_token"), refreshToken},
                         {QStringLiteral("user"), user}};
    // An expires_at of 0, which means absent or unreadable, is left out of the response rather
    // than passed on as 0.
    if (expiresAt > 0) {
        response.insert(QStringLiteral("expires_at"), expiresAt);
    }
    QCoro::Task<std::optional<AuthSession>> adopting = adoptIfSession(std::move(response), recovery);
    const std::optional<AuthSession> session = co_await std::move(adopting);
    // The response was built from the callback's parameters, so a missing session is reported as
    // an invalid callback.
    if (!session) {
        throw IdentityServiceError::invalidCallback();
    }
    co_return *session;
}

QCoro::Task<QUrl> GoTrueClient::providerSignInUrl(SignInProvider provider, QUrl redirect)
{
    // Nothing is sent to the service here; only the verifier is stored and the authorize address
    // is built for the browser.
    QCoro::Task<PkcePair> starting = startPkceFlow(false);
    const PkcePair pkce = co_await std::move(starting);
    // Any provider other than Apple maps to "google".
    GoTrueApi::Query query{{QStringLiteral("provider"),
                            provider == SignInProvider::Apple ? QStringLiteral("apple") : QStringLiteral("google")}};
    query.append(redirectQuery(redirect));
    query.append({QStringLiteral("code_challenge"), pkce.challenge});
    query.append({QStringLiteral("code_challenge_method"), QStringLiteral("s256")});
    co_return m_api.endpoint(QStringLiteral("/authorize"), query);
}

QCoro::Task<PkcePair> GoTrueClient::startPkceFlow(bool recovery)
{
    const PkcePair pkce = PkcePair::generate();
    // Stored as a JSON string, for example "\"abc\"" or "\"abc/PASSWORD_RECOVERY\"", the form that
    // storedVerifierText reads back.
    const QString stored =
        QLatin1Char('"') + pkce.verifier + (recovery ? recoveryMarker : QString()) + QLatin1Char('"');
    QCoro::Task<> storing = m_storage.store(m_verifierKey, stored.toUtf8());
    // The store is awaited before returning, so a storage error reaches the caller and no
    // challenge goes out for a verifier that was never saved.
    co_await std::move(storing);
    co_return pkce;
}

// --- The signed-in session ---------------------------------------------------------------------------------------

QCoro::Task<> GoTrueClient::changePassword(QString newPassword)
{
    // The keeper's current session supplies the bearer token for the update.
    QCoro::Task<GoTrueSession> validating = m_session.validSession();
    const GoTrueSession session = co_await std::move(validating);
    GoTrueApi::Call call{"PUT",
                         QStringLiteral("/user"),
                         {},
                         QJsonObject{{QStringLiteral("password"), newPassword}},
                         session.accessToken()};
    QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
    QJsonObject user = co_await std::move(sending);
    // The user record the service returns is handed to the keeper together with the token used for
    // the request.
    QCoro::Task<> updating = m_session.updateUser(session.accessToken(), std::move(user));
    co_await std::move(updating);
}

QCoro::Task<> GoTrueClient::signOutGlobally()
{
    QCoro::Task<SessionKeeper::Ended> ending = m_session.end();
    // The keeper ends the session locally first; any storage failure it reports is kept and thrown
    // only after the revoke attempt.
    const SessionKeeper::Ended ended = co_await std::move(ending);
    std::exception_ptr failure = ended.storageFailure;
    // Without a session there is nothing to revoke, so only a storage failure can surface.
    if (ended.session) {
        try {
            QCoro::Task<> revoking = revoke(*ended.session);
            co_await std::move(revoking);
        } catch (const IdentityServiceError &error) {
            // The service no longer knows the session: it is over there too.
            if (error.status() != 401 && error.status() != 403 && error.status() != 404) {
                // Any other service or network error is reported instead of a storage failure,
                // replacing it.
                failure = std::current_exception();
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Ends the session on the service with a usable access token: an expired one is swapped for a fresh one first
// (the service rejects expired tokens, and the refresh token would otherwise stay valid).
QCoro::Task<> GoTrueClient::revoke(GoTrueSession session)
{
    QString accessToken = session.accessToken();
    // A session with zero or fewer seconds left counts as expired; a failed refresh is only
    // logged, and the old token is still tried.
    if (session.secondsLeft(m_scheduler.now()) <= 0) {
        try {
            QCoro::Task<QJsonObject> refreshing = m_api.refreshGrant(session.refreshToken());
            const QJsonObject answer = co_await std::move(refreshing);
            // toString(accessToken) keeps the old token when the answer has no access_token
            // string.
            accessToken = answer.value(QStringLiteral("access_token")).toString(accessToken);
        } catch (const std::exception &failure) {
            Log::line(component,
                      QStringLiteral("Could not renew the expired session before signing out: ") + describe(failure));
        }
    }
    // No body, and scope=global asks the service to end the session everywhere, not only on this
    // device.
    GoTrueApi::Call call{"POST",
                         QStringLiteral("/logout"),
                         {{QStringLiteral("scope"), QStringLiteral("global")}},
                         std::nullopt,
                         accessToken};
    QCoro::Task<QJsonObject> sending = m_api.send(std::move(call));
    co_await std::move(sending);
}

QCoro::Task<AuthSession> GoTrueClient::renewSession()
{
    QCoro::Task<GoTrueSession> refreshing = m_session.refresh();
    // The keeper performs the refresh; the client converts its result into the public session
    // type.
    const GoTrueSession session = co_await std::move(refreshing);
    co_return session.toAuthSession();
}

QCoro::Task<std::optional<AuthSession>> GoTrueClient::adoptIfSession(QJsonObject answer, bool recovery)
{
    // now gives the session its time reference; an answer without a usable session yields nullopt
    // and adopts nothing.
    std::optional<GoTrueSession> session = GoTrueSession::fromTokenResponse(std::move(answer), m_scheduler.now());
    if (!session) {
        co_return std::nullopt;
    }
    // Converted before session is moved into adopt, which consumes it.
    const AuthSession adopted = session->toAuthSession();
    QCoro::Task<> adopting = m_session.adopt(std::move(*session), recovery);
    co_await std::move(adopting);
    co_return adopted;
}

/*
 * Checks how the client finishes sign-ins that return through a redirect. It covers building
 * provider authorize URLs with a PKCE challenge, exchanging a returned code with the stored
 * verifier, and turning fragment tokens into a stored session. It also covers rejecting callbacks
 * that carry an error or nothing usable, and installing a session from a pair of tokens. Each test
 * queues replies on the fixture's transport, then checks the requests sent, what storage holds
 * under verifierKey and sessionKey, and the auth events announced. A code exchange only works
 * after a call that stores a verifier, and every exchange attempt removes that verifier, whether
 * it succeeds or fails.
 */
#include "auth/gotrue/identityserviceerror.h"
#include "auth/gotrue/pkcepair.h"
#include "gotrueclientfixture.h"

#include <QUrlQuery>

#include <limits>

namespace {

using Callback = GoTrueClientTest;

// The redirect target shared by these tests; the authorize URL must carry it percent-encoded in
// redirect_to.
const QUrl callbackUrl(QStringLiteral("wordloom://auth/callback"));

TEST_F(Callback, ProviderSignInUrlCarriesTheChallengeOfTheStoredVerifier)
{
    // Each call stores a fresh verifier, so the expected challenge is computed from storage after
    // every call rather than once.
    for (const auto &[provider, name] : {std::pair(SignInProvider::Google, QStringLiteral("google")),
                                         std::pair(SignInProvider::Apple, QStringLiteral("apple"))}) {
        const QUrl url = runTask(client->providerSignInUrl(provider, callbackUrl));

        // The verifier is stored as a JSON string, so its surrounding quotes are removed before
        // the challenge is derived from it.
        const QString verifier = QString::fromUtf8(storage.items.value(verifierKey)).remove(QLatin1Char('"'));
        // Comparing the whole encoded URL pins the host, the parameter order, the encoding of
        // redirect_to and the lowercase method name together.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded),
                  QStringLiteral("https://abcdefghijklmnopqrst.supabase.co/auth/v1/authorize?provider=") + name +
                      QStringLiteral("&redirect_to=wordloom%3A%2F%2Fauth%2Fcallback&code_challenge=") +
                      PkcePair::challengeFor(verifier) + QStringLiteral("&code_challenge_method=s256"));
    }
    EXPECT_TRUE(transport.requests().isEmpty()) << "the browser opens the URL, not the client";
}

TEST_F(Callback, ExchangesAPkceCodeWithTheStoredVerifierOnce)
{
    runTask(client->start());
    auto events = client->authEvents();
    // Drains the InitialSession greeting so the check after the exchange sees only the events the
    // exchange causes.
    taken(*events);
    // Starts the flow and stores the verifier; without it the exchange below would fail with
    // pkce_verifier_missing.
    runTask(client->providerSignInUrl(SignInProvider::Google, callbackUrl));
    const QString verifier = QString::fromUtf8(storage.items.value(verifierKey)).remove(QLatin1Char('"'));
    transport.reply(200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1")));

    const AuthSession session =
        runTask(client->completeFromCallbackUrl(QUrl(QStringLiteral("wordloom://auth/callback?code=code-1"))));

    // The grant type travels in the query, and the body carries exactly the code and the bare
    // verifier.
    EXPECT_EQ(transport.pathOf(0), "/auth/v1/token?grant_type=pkce");
    EXPECT_EQ(bodyOf(0), (QJsonObject{{QStringLiteral("auth_code"), QStringLiteral("code-1")},
                                      {QStringLiteral("code_verifier"), verifier}}));
    EXPECT_EQ(session.accessToken, QStringLiteral("access-1"));
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("SignedIn:access-1")});
    // A successful exchange spends the verifier and persists the session.
    EXPECT_FALSE(storage.items.contains(verifierKey));
    EXPECT_TRUE(storage.items.contains(sessionKey));

    // Reusing the same code fails before any request because the verifier is gone, so the request
    // count stays at the one exchange.
    const auto again = failureOfType<IdentityServiceError>(
        client->completeFromCallbackUrl(QUrl(QStringLiteral("wordloom://auth/callback?code=code-1"))));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code(), QStringLiteral("pkce_verifier_missing"));
    EXPECT_EQ(transport.requests().size(), 1);
}

TEST_F(Callback, ACodeFromAPasswordResetLinkAnnouncesRecovery)
{
    runTask(client->start());
    auto events = client->authEvents();
    taken(*events);
    // Answers the reset request; the token reply queued next answers the exchange, which is
    // therefore request 1.
    transport.reply(200, "{}");
    runTask(client->requestPasswordReset(QStringLiteral("a@b.test"), QUrl(QStringLiteral("wordloom://auth/recovery"))));
    transport.reply(200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1")));

    runTask(client->completeFromCallbackUrl(QUrl(QStringLiteral("wordloom://auth/recovery?code=code-1"))));

    // The reset flow stores its verifier with a recovery marker that contains a slash; the marker
    // must be stripped before the verifier is sent.
    EXPECT_FALSE(bodyOf(1).value(QStringLiteral("code_verifier")).toString().contains(QLatin1Char('/')));
    // The stored recovery marker makes the exchange announce PasswordRecovery right after
    // SignedIn.
    EXPECT_EQ(taken(*events),
              (QStringList{QStringLiteral("SignedIn:access-1"), QStringLiteral("PasswordRecovery:access-1")}));
}

TEST_F(Callback, AFailedExchangeStillSpendsTheVerifier)
{
    runTask(client->providerSignInUrl(SignInProvider::Google, callbackUrl));
    // The service rejects the exchange, and the code field of its body becomes the error's code.
    transport.reply(404,
                    R"({"code":"flow_state_not_found","message":"invalid flow state, no valid flow state found"})");

    const auto failure = failureOfType<IdentityServiceError>(
        client->completeFromCallbackUrl(QUrl(QStringLiteral("wordloom://auth/callback?code=stale"))));

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), QStringLiteral("flow_state_not_found"));
    // The verifier is removed even though the exchange failed, and no session is kept.
    EXPECT_FALSE(storage.items.contains(verifierKey));
    EXPECT_FALSE(storage.items.contains(sessionKey));
}

TEST_F(Callback, TokensInTheFragmentBecomeASessionWithTheirUser)
{
    runTask(client->start());
    auto events = client->authEvents();
    taken(*events);
    // Fragment tokens are not exchanged; the only request is the user lookup that this reply
    // answers.
    transport.reply(200, R"({"id":"user-1","email":"a@b.test"})");
    const qint64 expiresAt = nowSeconds() + 3600;

    // The fragment carries type=recovery, which yields the PasswordRecovery event checked at the
    // end; the empty sb parameter does not disturb parsing.
    const AuthSession session = runTask(client->completeFromCallbackUrl(
        QUrl(QStringLiteral("wordloom://auth/confirm#access_token=access-1&expires_at=%1&expires_in=3600"
                            "&refresh_token=refresh-1&sb=&token_type=bearer&type=recovery")
                 .arg(expiresAt))));

    EXPECT_EQ(session, (AuthSession{QStringLiteral("access-1"), QStringLiteral("refresh-1")}));
    EXPECT_EQ(transport.requests().at(0).method, "GET");
    EXPECT_EQ(transport.pathOf(0), "/auth/v1/user");
    EXPECT_EQ(transport.requests().at(0).header("Authorization"), "Bearer access-1");
    // The user lookup sends no Content-Type header.
    EXPECT_TRUE(transport.requests().at(0).header("Content-Type").isEmpty());
    const QJsonObject stored = storedSession();
    // The stored expires_at equals the value from the fragment, and the stored user is the
    // lookup's answer.
    EXPECT_EQ(stored.value(QStringLiteral("expires_at")).toInteger(), expiresAt);
    EXPECT_EQ(stored.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString(),
              QStringLiteral("user-1"));
    EXPECT_EQ(taken(*events),
              (QStringList{QStringLiteral("SignedIn:access-1"), QStringLiteral("PasswordRecovery:access-1")}));
}

// Callback URLs that carry an error or nothing usable: no request, an error with the service's words.
struct FailedCallbackRow
{
    const char *name;
    const char *url;
    // Empty when the callback names no error code, as in the errorBesideACode row.
    QString code;
    QString description;
};

// Rows print as their name (test names and failure messages).
void PrintTo(const FailedCallbackRow &row, std::ostream *out)
{
    *out << row.name;
}

// Each row runs with no verifier in storage, so a code in the URL cannot be exchanged.
class FailedCallback : public GoTrueClientTest, public ::testing::WithParamInterface<FailedCallbackRow>
{};

TEST_P(FailedCallback, FailsWithTheDescriptionItCarries)
{
    const FailedCallbackRow row = GetParam();

    const auto failure =
        failureOfType<IdentityServiceError>(client->completeFromCallbackUrl(QUrl(QString::fromUtf8(row.url))));

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), row.code);
    EXPECT_EQ(failure->description(), row.description);
    // Every row is decided from the URL and storage alone, so nothing is sent.
    EXPECT_TRUE(transport.requests().isEmpty());
}

// Rows cover: error text decoded from plus signs and percent escapes; the query winning when both
// query and fragment carry an error; an error_description beside a code failing instead of being
// exchanged; a code with no stored verifier; a URL whose only content is a type; and fragment
// tokens that lack a refresh token.
INSTANTIATE_TEST_SUITE_P(
    Urls, FailedCallback,
    ::testing::Values(
        FailedCallbackRow{"fragmentOnly",
                          "wordloom://auth/confirm#error=access_denied&error_code=otp_expired"
                          "&error_description=Email+link+is+invalid+or+has+expired&sb=",
                          QStringLiteral("otp_expired"), QStringLiteral("Email link is invalid or has expired")},
        FailedCallbackRow{"queryWinsOverFragment",
                          "wordloom://auth/callback?error=access_denied&error_description=The%20user%20cancelled"
                          "#error=server_error&error_description=other",
                          QStringLiteral("access_denied"), QStringLiteral("The user cancelled")},
        FailedCallbackRow{"errorBesideACode", "wordloom://auth/callback?code=c1&error_description=Flow+expired",
                          QString(), QStringLiteral("Flow expired")},
        FailedCallbackRow{"codeWithoutVerifier", "wordloom://auth/callback?code=c1",
                          QStringLiteral("pkce_verifier_missing"),
                          QStringLiteral("This sign-in was not started here or has already been completed. "
                                         "Please start the sign-in again")},
        FailedCallbackRow{"nothingUsable", "wordloom://auth/callback?sb=#type=recovery",
                          QStringLiteral("invalid_callback"),
                          QStringLiteral("The sign-in link does not carry a sign-in result")},
        FailedCallbackRow{"tokensWithoutRefreshToken", "wordloom://auth/callback#access_token=a&expires_in=3600",
                          QStringLiteral("invalid_callback"),
                          QStringLiteral("The sign-in link does not carry a sign-in result")}),
    [](const auto &info) { return std::string(info.param.name); });

// A JSON Web Token whose payload has `exp`; header and signature are not looked at.
QString tokenExpiringAt(qint64 exp)
{
    // exp is spliced into a JSON payload, which is then base64url-encoded without padding as token
    // segments are; for exp 100 the payload is {"sub":"user-1","exp":100}.
    const QByteArray payload = QStringLiteral(R"({"sub":"user-1","exp":%1})").arg(exp).toUtf8();
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
           QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral(".c2ln");
}

TEST_F(Callback, InstallingAValidTokenAsksForItsUser)
{
    runTask(client->start());
    auto events = client->authEvents();
    taken(*events);
    // Thirty minutes ahead, so the token counts as valid and is installed without renewal.
    const qint64 exp = nowSeconds() + 1800;
    const QString access = tokenExpiringAt(exp);
    // Answers the user lookup that a valid token triggers.
    transport.reply(200, R"({"id":"user-1"})");

    const AuthSession session = runTask(client->installSession(access, QStringLiteral("refresh-1")));

    EXPECT_EQ(session, (AuthSession{access, QStringLiteral("refresh-1")}));
    EXPECT_EQ(transport.pathOf(0), "/auth/v1/user");
    EXPECT_EQ(transport.requests().at(0).header("Authorization"), "Bearer " + access.toUtf8());
    // installSession takes no expiry argument, so the stored expires_at comes from the token's exp
    // claim.
    EXPECT_EQ(storedSession().value(QStringLiteral("expires_at")).toInteger(), exp);
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("SignedIn:") + access});
}

TEST_F(Callback, InstallingAnExpiredOrUnreadableTokenRenewsItAndSignsIn)
{
    runTask(client->start());
    auto events = client->authEvents();
    taken(*events);
    // Each iteration adds one refresh request, so this index tracks which request to inspect.
    int request = 0;
    // The last one expired so long ago that its distance to now does not fit in 64 bits.
    for (const QString &access : {tokenExpiringAt(nowSeconds() - 10), QStringLiteral("not-a-jwt"),
                                  tokenExpiringAt(std::numeric_limits<qint64>::min())}) {
        // Queued per iteration for the refresh that each unusable token triggers in place of a
        // user lookup.
        transport.reply(200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));

        const AuthSession session = runTask(client->installSession(access, QStringLiteral("refresh-1")));

        EXPECT_EQ(session.accessToken, QStringLiteral("access-2"));
        EXPECT_EQ(transport.pathOf(request), "/auth/v1/token?grant_type=refresh_token");
        // The refresh uses the refresh token passed to installSession.
        EXPECT_EQ(bodyOf(request).value(QStringLiteral("refresh_token")).toString(), QStringLiteral("refresh-1"));
        // The renewed session is announced as SignedIn rather than TokenRefreshed.
        EXPECT_EQ(taken(*events), QStringList{QStringLiteral("SignedIn:access-2")});
        ++request;
    }
}

TEST_F(Callback, ARejectedInstallKeepsNothing)
{
    // The token is valid, so the first request is the user lookup, and its 403 rejects the
    // install.
    transport.reply(403,
                    R"({"code":"session_not_found","message":"Session from session_id claim in JWT does not exist"})");

    const auto failure = failureOfType<IdentityServiceError>(
        client->installSession(tokenExpiringAt(nowSeconds() + 1800), QStringLiteral("refresh-1")));

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->status(), 403);
    // The 403 status is kept on the error, and no session is stored.
    EXPECT_FALSE(storage.items.contains(sessionKey));
}

} // namespace

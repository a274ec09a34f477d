/*
 * Checks what the client puts on the wire for each operation and how it reads the answers. It
 * covers the headers every request carries, operations that only send (with or without starting a
 * PKCE flow), sign-up, email code and link verification, and password change. It also covers the
 * service's error body shapes, failures of transport and storage, and which project URLs parse.
 * Parameterised suites pair each operation or answer with the expected path, body fields and
 * outcome. The fixture's transport answers requests in the order replies were queued, so each test
 * queues its replies before the calls that consume them.
 */
#include "auth/gotrue/identityserviceerror.h"
#include "auth/gotrue/pkcepair.h"
#include "gotrueclientfixture.h"

#include <QJsonArray>

#include <functional>

namespace {

using Requests = GoTrueClientTest;

// Redirect targets; each appears percent-encoded in the redirect_to query of the request path.
const QUrl confirmUrl(QStringLiteral("wordloom://auth/confirm"));
const QUrl callbackUrl(QStringLiteral("wordloom://auth/callback"));
const QUrl recoveryUrl(QStringLiteral("wordloom://auth/recovery"));

// Returns the stored verifier without the quotes of its JSON encoding: a 5-character stored value
// such as a quoted three-letter word yields its middle 3 characters. Used only when a verifier is
// stored.
QString storedVerifier(const MemorySessionStorage &storage)
{
    QString text = QString::fromUtf8(storage.items.value(GoTrueClientTest::verifierKey));
    return text.mid(1, text.size() - 2);
}

TEST_F(Requests, EveryRequestCarriesTheServiceHeaders)
{
    // Password sign-in serves only as a request to inspect; its token reply lets it complete.
    transport.reply(200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1")));

    runTask(client->passwordSignIn(QStringLiteral("a@b.test"), QStringLiteral("pw-123456")));

    const HttpRequest &request = transport.requests().at(0);
    // The grant type is part of the URL, appended to the project's /auth/v1/token path.
    EXPECT_EQ(request.url.toString(), QStringLiteral("https://abcdefghijklmnopqrst.supabase.co/auth/v1/token"
                                                     "?grant_type=password"));
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("apikey"), "anon-key");
    // Without a user session the anon key is both the apikey header and the bearer token.
    EXPECT_EQ(request.header("Authorization"), "Bearer anon-key");
    EXPECT_EQ(request.header("X-Supabase-Api-Version"), "2024-01-01");
    EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
    // Only presence is checked, so the value can vary without breaking this test.
    EXPECT_FALSE(request.header("X-Client-Info").isEmpty());
    // Beside the credentials, the body includes gotrue_meta_security with a null captcha_token.
    EXPECT_EQ(bodyOf(0), (QJsonObject{{QStringLiteral("email"), QStringLiteral("a@b.test")},
                                      {QStringLiteral("password"), QStringLiteral("pw-123456")},
                                      {QStringLiteral("gotrue_meta_security"),
                                       QJsonObject{{QStringLiteral("captcha_token"), QJsonValue::Null}}}}));
}

// One operation that only sends: what goes on the wire.
struct SendingRow
{
    const char *name;
    // Each operation is wrapped to return QCoro::Task<>, so rows with different result types fit
    // one table; a row can check its own result inside the wrapper.
    std::function<QCoro::Task<>(GoTrueClient &)> call;
    QByteArray path;
    QJsonObject body; // the fields that must be there, besides the PKCE pair
    // Whether the operation stores a verifier and sends its challenge.
    bool pkce;
    // Whether the stored verifier carries the /PASSWORD_RECOVERY suffix.
    bool recovery;
};

// Rows print as their name (test names and failure messages).
void PrintTo(const SendingRow &row, std::ostream *out)
{
    *out << row.name;
}

// Parameterised over SendingRow; each row's operation runs against the empty-object reply the test
// queues.
class Sending : public GoTrueClientTest, public ::testing::WithParamInterface<SendingRow>
{};

TEST_P(Sending, BuildsTheRequestAndStartsThePkceFlowFirst)
{
    const SendingRow row = GetParam();
    // An empty object is enough for every row; for sign-up it is an answer without a session.
    transport.reply(200, "{}");

    runTask(row.call(*client));

    ASSERT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(transport.requests().at(0).method, "POST");
    EXPECT_EQ(transport.pathOf(0), row.path);
    const QJsonObject body = bodyOf(0);
    // Only the row's listed fields are compared, so the PKCE fields checked below may be present
    // too; the field name labels any mismatch.
    for (auto field = row.body.begin(); field != row.body.end(); ++field) {
        EXPECT_EQ(body.value(field.key()), field.value()) << field.key().toStdString();
    }
    // The verifier is stored exactly when the row expects PKCE.
    EXPECT_EQ(storage.items.contains(verifierKey), row.pkce);
    if (row.pkce) {
        QString verifier = storedVerifier(storage);
        EXPECT_EQ(verifier.endsWith(QStringLiteral("/PASSWORD_RECOVERY")), row.recovery);
        // The recovery suffix exists only in storage; the challenge sent is derived from the
        // verifier without it.
        verifier.remove(QStringLiteral("/PASSWORD_RECOVERY"));
        EXPECT_EQ(body.value(QStringLiteral("code_challenge")).toString(), PkcePair::challengeFor(verifier));
        EXPECT_EQ(body.value(QStringLiteral("code_challenge_method")).toString(), QStringLiteral("s256"));
        // Storage's first call must be the verifier store, so the verifier exists before the
        // request carrying its challenge goes out.
        EXPECT_EQ(storage.calls.first(), QStringLiteral("store ") + verifierKey) << "stored before it is sent";
    } else {
        EXPECT_FALSE(body.contains(QStringLiteral("code_challenge")));
    }
    // None of these operations creates a session from an empty answer.
    EXPECT_FALSE(storage.items.contains(sessionKey));
}

const QString email = QStringLiteral("new@b.test");

// Of these rows only resend starts no PKCE flow, and only the password reset marks its verifier
// for recovery.
INSTANTIATE_TEST_SUITE_P(
    Operations, Sending,
    ::testing::Values(
        SendingRow{
            "signUpWithMetadata",
            [](GoTrueClient &client) -> QCoro::Task<> {
                QCoro::Task<std::optional<AuthSession>> creating = client.createAccount(
                    email, QStringLiteral("pw-123456"),
                    QJsonObject{{QStringLiteral("full_name"), QStringLiteral("Ada L")}}, confirmUrl);
                // The queued empty object carries no tokens, so the optional result is empty.
                const auto session = co_await std::move(creating);
                EXPECT_FALSE(session) << "an unconfirmed account has no session";
            },
            "/auth/v1/signup?redirect_to=wordloom%3A%2F%2Fauth%2Fconfirm",
            QJsonObject{{QStringLiteral("email"), email},
                        {QStringLiteral("password"), QStringLiteral("pw-123456")},
                        {QStringLiteral("data"), QJsonObject{{QStringLiteral("full_name"), QStringLiteral("Ada L")}}}},
            true, false},
        SendingRow{"emailCode", [](GoTrueClient &client) { return client.requestEmailCode(email, callbackUrl, false); },
                   "/auth/v1/otp?redirect_to=wordloom%3A%2F%2Fauth%2Fcallback",
                   QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("create_user"), false}}, true, false},
        SendingRow{"emailCodeCreatingUser",
                   [](GoTrueClient &client) { return client.requestEmailCode(email, callbackUrl, true); },
                   "/auth/v1/otp?redirect_to=wordloom%3A%2F%2Fauth%2Fcallback",
                   QJsonObject{{QStringLiteral("create_user"), true}}, true, false},
        SendingRow{"resend", [](GoTrueClient &client) { return client.resendSignUpEmail(email, confirmUrl); },
                   "/auth/v1/resend?redirect_to=wordloom%3A%2F%2Fauth%2Fconfirm",
                   QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("type"), QStringLiteral("signup")}},
                   false, false},
        SendingRow{"passwordReset",
                   [](GoTrueClient &client) { return client.requestPasswordReset(email, recoveryUrl); },
                   "/auth/v1/recover?redirect_to=wordloom%3A%2F%2Fauth%2Frecovery",
                   QJsonObject{{QStringLiteral("email"), email}}, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Requests, SignUpWithoutMetadataSendsNoData)
{
    // Queued before start: with nothing stored, start sends nothing, so this reply waits for the
    // sign-up.
    transport.reply(200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1")));
    runTask(client->start());
    auto events = client->authEvents();
    // Drains the InitialSession greeting.
    taken(*events);

    const auto session = runTask(client->createAccount(email, QStringLiteral("pw-123456"), std::nullopt, confirmUrl));

    // A null metadata argument leaves data out of the body entirely.
    EXPECT_FALSE(bodyOf(0).contains(QStringLiteral("data")));
    ASSERT_TRUE(session) << "a confirmed account signs in at once";
    EXPECT_EQ(session->accessToken, QStringLiteral("access-1"));
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("SignedIn:access-1")});
}

// Verifications: the body of each kind and type, and what the program is told afterwards.
struct VerifyRow
{
    const char *name;
    EmailOtpType type;
    // True verifies a link's token_hash through verifyLinkToken; false verifies an emailed code
    // together with the address through verifyEmailCode.
    bool byHash;
    // The type as spelled on the wire; for example, EmailChange is sent as email_change.
    QString typeName;
    QStringList events;
};

// Rows print as their name (test names and failure messages).
void PrintTo(const VerifyRow &row, std::ostream *out)
{
    *out << row.name;
}

// Parameterised over VerifyRow; each row is answered with a token reply and so signs in.
class Verifying : public GoTrueClientTest, public ::testing::WithParamInterface<VerifyRow>
{};

TEST_P(Verifying, SignsInAndAnnouncesRecovery)
{
    const VerifyRow row = GetParam();
    runTask(client->start());
    auto events = client->authEvents();
    taken(*events);
    transport.reply(200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1")));

    // Both calls return an optional session; the row decides which call is made.
    const auto session = row.byHash ? runTask(client->verifyLinkToken(QStringLiteral("hash-1"), row.type))
                                    : runTask(client->verifyEmailCode(email, QStringLiteral("12345678"), row.type));

    EXPECT_EQ(transport.pathOf(0), "/auth/v1/verify");
    const QJsonObject expected = row.byHash ? QJsonObject{{QStringLiteral("token_hash"), QStringLiteral("hash-1")},
                                                          {QStringLiteral("type"), row.typeName}}
                                            : QJsonObject{{QStringLiteral("email"), email},
                                                          {QStringLiteral("token"), QStringLiteral("12345678")},
                                                          {QStringLiteral("type"), row.typeName}};
    // The body is compared whole, so no field beyond those listed may be sent.
    EXPECT_EQ(bodyOf(0), expected);
    ASSERT_TRUE(session);
    EXPECT_EQ(taken(*events), row.events);
    // A verified session is stored as well as announced.
    EXPECT_EQ(storedSession().value(QStringLiteral("access_token")).toString(), QStringLiteral("access-1"));
}

// A verified recovery code or link signs in like any other: recovery mode is the caller's decision.
const QStringList signedIn{QStringLiteral("SignedIn:access-1")};

INSTANTIATE_TEST_SUITE_P(
    Types, Verifying,
    ::testing::Values(VerifyRow{"codeSignup", EmailOtpType::Signup, false, QStringLiteral("signup"), signedIn},
                      VerifyRow{"codeMagiclink", EmailOtpType::Magiclink, false, QStringLiteral("magiclink"), signedIn},
                      VerifyRow{"codeRecovery", EmailOtpType::Recovery, false, QStringLiteral("recovery"), signedIn},
                      VerifyRow{"codeEmail", EmailOtpType::Email, false, QStringLiteral("email"), signedIn},
                      VerifyRow{"hashInvite", EmailOtpType::Invite, true, QStringLiteral("invite"), signedIn},
                      VerifyRow{"hashEmailChange", EmailOtpType::EmailChange, true, QStringLiteral("email_change"),
                                signedIn},
                      VerifyRow{"hashRecovery", EmailOtpType::Recovery, true, QStringLiteral("recovery"), signedIn}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Requests, VerificationWithoutSessionInTheAnswerChangesNothing)
{
    transport.reply(200, R"({"msg":"Confirmation link accepted","code":"200"})");

    // A success answer without tokens gives an empty optional and leaves storage unchanged.
    EXPECT_FALSE(runTask(client->verifyLinkToken(QStringLiteral("hash-1"), EmailOtpType::EmailChange)));
    EXPECT_FALSE(storage.items.contains(sessionKey));
}

TEST_F(Requests, ChangingThePasswordActsForTheUserAndUpdatesTheStoredUser)
{
    // Begins signed in with access token access-1; the events checked below hold only the
    // UserUpdated change.
    auto events = startSignedIn();
    transport.reply(200, R"({"id":"user-1","email":"a@b.test","updated_at":"later"})");

    runTask(client->changePassword(QStringLiteral("new-password")));

    const HttpRequest &request = transport.requests().at(0);
    // Password change is a PUT to /user, authorised with the user's token instead of the anon key.
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(transport.pathOf(0), "/auth/v1/user");
    EXPECT_EQ(request.header("Authorization"), "Bearer access-1");
    EXPECT_EQ(bodyOf(0), (QJsonObject{{QStringLiteral("password"), QStringLiteral("new-password")}}));
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("UserUpdated:access-1")});
    // The stored user is replaced by the answer, as its updated_at shows.
    EXPECT_EQ(storedSession().value(QStringLiteral("user")).toObject().value(QStringLiteral("updated_at")).toString(),
              QStringLiteral("later"));
}

TEST_F(Requests, ChangingThePasswordRenewsAnExpiringTokenFirst)
{
    // Not started, so no automatic refresh gets there first.
    transport.reply(200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1"), 100));
    // Replies are consumed in order: the short-lived sign-in answer above, then this refresh, then
    // the user answer to the PUT.
    transport.reply(200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));
    transport.reply(200, R"({"id":"user-1"})");
    runTask(client->passwordSignIn(email, QStringLiteral("pw-123456")));

    runTask(client->changePassword(QStringLiteral("new-password")));

    // Little of the first token's lifetime remains, so changePassword renews it first and three
    // requests go out.
    ASSERT_EQ(transport.requests().size(), 3);
    EXPECT_EQ(transport.pathOf(1), "/auth/v1/token?grant_type=refresh_token");
    // The PUT uses the renewed token.
    EXPECT_EQ(transport.requests().at(2).header("Authorization"), "Bearer access-2");
}

TEST_F(Requests, ChangingThePasswordNeedsASession)
{
    runTask(client->start());

    // Without a session the change fails as session_missing before any request.
    const auto failure = failureOfType<IdentityServiceError>(client->changePassword(QStringLiteral("new-password")));

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), QStringLiteral("session_missing"));
    EXPECT_TRUE(transport.requests().isEmpty());
}

// The three error body shapes of the service (and a body that is not JSON), as seen by a sign-in.
struct ErrorShapeRow
{
    const char *name;
    int status;
    QByteArray body;
    // Empty when the body carries no string code.
    QString code;
    QString description;
};

// Rows print as their name (test names and failure messages).
void PrintTo(const ErrorShapeRow &row, std::ostream *out)
{
    *out << row.name;
}

// Parameterised over ErrorShapeRow; every row answers a password sign-in.
class ErrorShapes : public GoTrueClientTest, public ::testing::WithParamInterface<ErrorShapeRow>
{};

TEST_P(ErrorShapes, BecomeOneErrorWithTheServiceMessage)
{
    const ErrorShapeRow row = GetParam();
    transport.reply(row.status, row.body);

    const auto failure = failureOfType<IdentityServiceError>(
        client->passwordSignIn(QStringLiteral("a@b.test"), QStringLiteral("wrong-password")));

    ASSERT_TRUE(failure);
    // The HTTP status is kept on the error whatever the shape of the body.
    EXPECT_EQ(failure->status(), row.status);
    EXPECT_EQ(failure->code(), row.code);
    EXPECT_EQ(failure->description(), row.description);
    EXPECT_FALSE(storage.items.contains(sessionKey));
}

// The code comes from a string code, from error_code or from error, whichever the shape has; the
// numeric code of the unversioned row is skipped. The text comes from message, msg or
// error_description. With no text, the raw body becomes the description, and a non-JSON body gets
// a generic text that names the status.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ErrorShapes,
    ::testing::Values(ErrorShapeRow{"versioned", 400,
                                    R"({"code":"invalid_credentials","message":"Invalid login credentials"})",
                                    QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials")},
                      ErrorShapeRow{"unversioned", 400,
                                    R"({"code":400,"error_code":"email_not_confirmed","msg":"Email not confirmed"})",
                                    QStringLiteral("email_not_confirmed"), QStringLiteral("Email not confirmed")},
                      ErrorShapeRow{"oauthStyle", 400,
                                    R"({"error":"invalid_grant","error_description":"Invalid login credentials"})",
                                    QStringLiteral("invalid_grant"), QStringLiteral("Invalid login credentials")},
                      ErrorShapeRow{"noMessage", 429, R"({"code":429})", QString(), QStringLiteral(R"({"code":429})")},
                      ErrorShapeRow{"notJson", 502, "<html>Bad Gateway</html>", QString(),
                                    QStringLiteral("The identity service failed with status 502")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Requests, WeakPasswordErrorsKeepTheirReasons)
{
    // A weak_password error also carries the reasons list from its weak_password object.
    transport.reply(422, R"({"code":422,"error_code":"weak_password","msg":"Password should be at least 6 characters.",
                             "weak_password":{"reasons":["length","pwned"]}})");

    const auto failure = failureOfType<IdentityServiceError>(
        client->createAccount(email, QStringLiteral("pw"), std::nullopt, confirmUrl));

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), QStringLiteral("weak_password"));
    EXPECT_EQ(failure->weakPasswordReasons(), (QStringList{QStringLiteral("length"), QStringLiteral("pwned")}));
}

TEST_F(Requests, TransportAndStorageFailuresPassThrough)
{
    // This runs before start, and the transport failure reaches the caller as TransportError with
    // its kind kept.
    transport.fail(TransportError::Kind::TimedOut);
    const auto timeout = failureOfType<TransportError>(client->passwordSignIn(email, QStringLiteral("pw-123456")));
    ASSERT_TRUE(timeout);
    EXPECT_EQ(timeout->kind(), TransportError::Kind::TimedOut);

    runTask(client->start());
    auto events = client->authEvents();
    taken(*events);
    // The token answer arrives but cannot be stored, so the sign-in fails with StorageFailure.
    storage.storeFails = true;
    transport.reply(200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1")));
    EXPECT_TRUE(failureOfType<StorageFailure>(client->passwordSignIn(email, QStringLiteral("pw-123456"))));
    EXPECT_TRUE(taken(*events).isEmpty()) << "a session that could not be kept is not announced";
}

TEST_F(Requests, ASignInAnswerWithoutSessionIsAnError)
{
    // A bare user, and a token answer whose lifetime ends beyond what a 64-bit clock counts.
    const QList<QByteArray> answers{
        R"({"id":"user-1"})",
        R"({"access_token":"a","refresh_token":"r","token_type":"bearer","expires_in":9223372036854775807})",
    };
    // Each answer is rejected as invalid_response, and nothing is stored.
    for (const QByteArray &answer : answers) {
        transport.reply(200, answer);

        const auto failure =
            failureOfType<IdentityServiceError>(client->passwordSignIn(email, QStringLiteral("pw-123456")));

        ASSERT_TRUE(failure) << answer.constData();
        EXPECT_EQ(failure->code(), QStringLiteral("invalid_response")) << answer.constData();
        EXPECT_FALSE(storage.items.contains(sessionKey)) << answer.constData();
    }
}

// parseProjectUrl is static and returns an optional that is empty for anything other than an http
// or https URL with a non-empty host.
TEST(ProjectUrl, OnlyAnHttpOrHttpsUrlWithAHostIsAProjectUrl)
{
    struct Row
    {
        const char *text;
        bool valid;
    };
    // A host and port without a scheme, a scheme other than http or https, an empty host and a
    // host containing a space are all rejected.
    const QList<Row> rows = {
        {"https://abcd.supabase.co", true},
        {"http://127.0.0.1:8765", true},
        {"", false},
        {"not a url", false},
        {"127.0.0.1:8765", false},
        {"ftp://files.example.com", false},
        {"https://", false},
        {"https://exa mple.com", false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(GoTrueClient::parseProjectUrl(QString::fromLatin1(row.text)).has_value(), row.valid) << row.text;
    }
}

} // namespace

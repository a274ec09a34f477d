/*
 * Checks the session lifecycle: restoring a stored session at start, automatic and explicit
 * renewal, delivery of auth events to every subscriber, sign-out, overlapping renewals and the
 * log. Most tests use the fixture's scripted transport and a ManualScheduler whose advance moves
 * the clock and runs the checks that fall due. HeldSession instead uses a transport whose requests
 * stay open until answered by index, so a test can see what happens while a request is in flight.
 * Events are compared as kind:access-token strings, with - when there is no session.
 */
#include "auth/gotrue/identityserviceerror.h"
#include "gotrueclientfixture.h"
#include "heldhttptransport.h"
#include "runtime/logger.h"

namespace {

// A refusal: a 400 whose code makes the client drop the session instead of keeping it.
const QByteArray refusedBody =
    R"({"code":"refresh_token_already_used","message":"Invalid Refresh Token: Already Used"})";

using Session = GoTrueClientTest;

TEST_F(Session, StartsWithoutStoredSessionAndGreetsEverySubscriberFirst)
{
    auto early = client->authEvents();
    // Nothing is announced before start has read storage.
    EXPECT_TRUE(taken(*early).isEmpty()) << "no InitialSession before the store was read";

    runTask(client->start());
    auto late = client->authEvents();

    EXPECT_EQ(taken(*early), QStringList{QStringLiteral("InitialSession:-")});
    // A subscriber that joins after start still gets InitialSession first.
    EXPECT_EQ(taken(*late), QStringList{QStringLiteral("InitialSession:-")});
    // With no stored session, start sends no request.
    EXPECT_TRUE(transport.requests().isEmpty());
}

TEST_F(Session, RestoresAValidStoredSessionWithoutAsking)
{
    // Ten minutes of life are left, more than the renewal margin, so start sends nothing.
    storeSession(QStringLiteral("access-1"), QStringLiteral("refresh-1"), 600);
    auto events = client->authEvents();

    runTask(client->start());

    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("InitialSession:access-1")});
    EXPECT_TRUE(transport.requests().isEmpty());
}

TEST_F(Session, DeliversAnExpiringStoredSessionFirstAndRenewsItRightAfter)
{
    // Sixty seconds left falls inside the renewal margin.
    storeSession(QStringLiteral("access-1"), QStringLiteral("refresh-1"), 60);
    transport.reply(200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));
    auto events = client->authEvents();

    runTask(client->start());

    ASSERT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(transport.pathOf(0), "/auth/v1/token?grant_type=refresh_token");
    EXPECT_EQ(bodyOf(0), (QJsonObject{{QStringLiteral("refresh_token"), QStringLiteral("refresh-1")}}));
    // The stored session is delivered first, and the renewal is announced after it.
    EXPECT_EQ(taken(*events),
              (QStringList{QStringLiteral("InitialSession:access-1"), QStringLiteral("TokenRefreshed:access-2")}));
    // The refresh token is rotated in storage.
    EXPECT_EQ(storedSession().value(QStringLiteral("refresh_token")).toString(), QStringLiteral("refresh-2"));
}

// What a failed renewal at start does to an expired stored session.
struct FailedRestoreRow
{
    const char *name;
    int status; // 0: no connection
    QByteArray body;
    // Whether the stored session survives the failed renewal.
    bool kept;
};

// Rows print as their name (test names and failure messages).
void PrintTo(const FailedRestoreRow &row, std::ostream *out)
{
    *out << row.name;
}

// Parameterised over FailedRestoreRow; every row starts from a session that expired 30 s earlier.
class FailedRestore : public GoTrueClientTest, public ::testing::WithParamInterface<FailedRestoreRow>
{};

TEST_P(FailedRestore, RemovesTheSessionOnlyWhenTheServiceRefusesIt)
{
    const FailedRestoreRow row = GetParam();
    storeSession(QStringLiteral("access-1"), QStringLiteral("refresh-1"), -30);
    // For the offline row no reply is queued; the transport fails instead.
    if (row.status == 0) {
        transport.fail(TransportError::Kind::CannotConnect);
    } else {
        transport.reply(row.status, row.body);
    }
    auto events = client->authEvents();

    runTask(client->start());

    // The expired session is still delivered first, and a refusal then ends it with SignedOut.
    QStringList expected{QStringLiteral("InitialSession:access-1")};
    if (!row.kept) {
        expected.append(QStringLiteral("SignedOut:-"));
    }
    EXPECT_EQ(taken(*events), expected);
    EXPECT_EQ(storage.items.contains(sessionKey), row.kept);
}

// Only the two refusals from the service end the session; an unreachable service or a 503 leaves
// it stored.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FailedRestore,
    ::testing::Values(FailedRestoreRow{"refused", 400, refusedBody, false},
                      FailedRestoreRow{"unknownToken", 400,
                                       R"({"code":400,"error_code":"refresh_token_not_found","msg":"gone"})", false},
                      FailedRestoreRow{"offline", 0, {}, true},
                      FailedRestoreRow{"serverError", 503, "Service Unavailable", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Session, DropsAnUnusableStoredValue)
{
    // A stored value without a refresh token is unusable, so it is removed and start reports no
    // session.
    storage.items.insert(sessionKey, R"({"access_token":"only-this"})");
    auto events = client->authEvents();

    runTask(client->start());

    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("InitialSession:-")});
    EXPECT_FALSE(storage.items.contains(sessionKey));
}

TEST_F(Session, AnUnreadableStoreCountsAsSignedOut)
{
    // Even a failing read lets start complete, with no session.
    storage.retrieveFails = true;
    auto events = client->authEvents();

    runTask(client->start());

    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("InitialSession:-")});
}

TEST_F(Session, RefreshesAutomaticallyOnceLessThanTwoMinutesRemain)
{
    // 200 s of life: the refresh starts once fewer than 120 s remain.
    auto events = startSignedIn(QStringLiteral("access-1"), QStringLiteral("refresh-1"), 200);
    transport.reply(200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));

    scheduler.advance(60); // 140 s left at the second check
    EXPECT_TRUE(transport.requests().isEmpty());

    // At 110 s left the margin is crossed, and the refresh goes out with the current refresh
    // token.
    scheduler.advance(30); // 110 s left
    ASSERT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(bodyOf(0).value(QStringLiteral("refresh_token")).toString(), QStringLiteral("refresh-1"));
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("TokenRefreshed:access-2")});
    EXPECT_EQ(storedSession().value(QStringLiteral("access_token")).toString(), QStringLiteral("access-2"));

    scheduler.advance(600); // the new session has an hour
    // The new token's hour of life keeps it clear of the margin for these 600 s.
    EXPECT_EQ(transport.requests().size(), 1);
}

TEST_F(Session, ASessionExpiringInTheFarFutureIsNeverRenewed)
{
    // Its expiry in milliseconds does not fit in 64 bits.
    const qint64 farFuture = 15'000'000'000'000'000;
    // farFuture seconds times 1000 is 1.5e19, above the 64-bit maximum of about 9.2e18; the
    // session must still count as valid and not as expiring.
    QJsonObject stored = tokenResponse(QStringLiteral("access-1"), QStringLiteral("refresh-1"));
    stored.insert(QStringLiteral("expires_at"), farFuture);
    storage.items.insert(sessionKey, QJsonDocument(stored).toJson(QJsonDocument::Compact));

    runTask(client->start());
    scheduler.advance(3600);

    EXPECT_TRUE(transport.requests().isEmpty());
    // The stored expiry is left as it was.
    EXPECT_EQ(storedSession().value(QStringLiteral("expires_at")).toInteger(), farFuture);
}

TEST_F(Session, AutomaticRefreshKeepsTheSessionWhileOfflineAndEndsItWhenRefused)
{
    // 130 s of life: after 30 s, 100 s remain, so the first check sends a refresh.
    auto events = startSignedIn(QStringLiteral("access-1"), QStringLiteral("refresh-1"), 130);
    transport.fail(TransportError::Kind::CannotConnect);
    scheduler.advance(30);
    // An offline failure is silent: no event is announced and the session stays stored.
    EXPECT_TRUE(taken(*events).isEmpty());
    EXPECT_TRUE(storage.items.contains(sessionKey));

    transport.reply(400, refusedBody);
    scheduler.advance(30);

    // The next check retries and gets the refusal.
    EXPECT_EQ(transport.requests().size(), 2);
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("SignedOut:-")});
    EXPECT_FALSE(storage.items.contains(sessionKey));
    scheduler.advance(120);
    EXPECT_EQ(transport.requests().size(), 2) << "nothing left to refresh";
}

TEST_F(Session, RenewalAnnouncesTheNewTokenBeforeItReturns)
{
    auto events = startSignedIn();
    transport.reply(200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));
    QStringList seenOnReturn;
    // Reads the events right after renewSession returns, inside the same coroutine, to show the
    // announcement was already made.
    auto renewAndLook = [&]() -> QCoro::Task<AuthSession> {
        QCoro::Task<AuthSession> renewing = client->renewSession();
        AuthSession session = co_await std::move(renewing);
        seenOnReturn = taken(*events);
        co_return session;
    };

    const AuthSession renewed = runTask(renewAndLook());

    EXPECT_EQ(renewed.accessToken, QStringLiteral("access-2"));
    EXPECT_EQ(renewed.refreshToken, QStringLiteral("refresh-2"));
    EXPECT_EQ(seenOnReturn, QStringList{QStringLiteral("TokenRefreshed:access-2")});
}

TEST_F(Session, RenewalWithoutSessionFailsWithoutAsking)
{
    runTask(client->start());

    // Without a session, renewal fails as session_missing and sends nothing.
    const auto failure = failureOfType<IdentityServiceError>(client->renewSession());

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), QStringLiteral("session_missing"));
    EXPECT_TRUE(transport.requests().isEmpty());
}

TEST_F(Session, RefusedRenewalSignsOut)
{
    auto events = startSignedIn();
    transport.reply(400, refusedBody);

    // A refused renewal fails the call and also ends the session.
    EXPECT_TRUE(failureOfType<IdentityServiceError>(client->renewSession()));

    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("SignedOut:-")});
    EXPECT_FALSE(storage.items.contains(sessionKey));
}

TEST_F(Session, RenewalThatCannotBeStoredStillHandsOutTheNewToken)
{
    auto events = startSignedIn();
    transport.reply(200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));
    // Unlike a sign-in, a renewal whose storage write fails still returns and announces the new
    // token.
    storage.storeFails = true;

    EXPECT_EQ(runTask(client->renewSession()).accessToken, QStringLiteral("access-2"));
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("TokenRefreshed:access-2")});
}

TEST_F(Session, EverySubscriberSeesTheSameChangesInOrder)
{
    auto first = client->authEvents();
    runTask(client->start());
    auto second = client->authEvents();
    auto closed = client->authEvents();
    // A closed subscription is skipped without disturbing the others.
    closed->close();
    transport.reply(200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1")));
    transport.reply(200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));
    // Answers the logout request with no body.
    transport.reply(204);

    runTask(client->passwordSignIn(QStringLiteral("a@b.test"), QStringLiteral("pw-123456")));
    runTask(client->renewSession());
    runTask(client->signOutGlobally());

    const QStringList changes{QStringLiteral("SignedIn:access-1"), QStringLiteral("TokenRefreshed:access-2"),
                              QStringLiteral("SignedOut:-")};
    // Both open subscriptions, whenever they joined, get the same greeting and the same three
    // changes in order.
    EXPECT_EQ(taken(*first), QStringList{QStringLiteral("InitialSession:-")} + changes);
    EXPECT_EQ(taken(*second), QStringList{QStringLiteral("InitialSession:-")} + changes);
}

TEST_F(Session, TheClientEndsItsSubscriptionsWhenItGoesAway)
{
    auto events = client->authEvents();
    // Destroying the client closes every subscription it handed out.
    client.reset();
    EXPECT_TRUE(events->isClosed());
}

// Sign-out: what the service answers to /logout, and whether the caller hears of it.
struct SignOutRow
{
    const char *name;
    int status; // 0: no connection
    QByteArray body;
    // Whether signOutGlobally reports a failure to its caller.
    bool throws;
};

// Rows print as their name (test names and failure messages).
void PrintTo(const SignOutRow &row, std::ostream *out)
{
    *out << row.name;
}

// Parameterised over SignOutRow; each row starts signed in with a verifier also pending.
class SignOut : public GoTrueClientTest, public ::testing::WithParamInterface<SignOutRow>
{};

TEST_P(SignOut, AlwaysEndsTheLocalSession)
{
    const SignOutRow row = GetParam();
    auto events = startSignedIn();
    // The pending verifier must go too, since storage is expected to be empty afterwards.
    storage.items.insert(verifierKey, "\"pending-verifier\"");
    if (row.status == 0) {
        transport.fail(TransportError::Kind::TimedOut);
    } else {
        transport.reply(row.status, row.body);
    }

    const std::exception_ptr failure = failureOf(client->signOutGlobally());

    // Only some rows report a failure, but in every row the local session ends.
    EXPECT_EQ(bool(failure), row.throws);
    ASSERT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(transport.requests().at(0).method, "POST");
    EXPECT_EQ(transport.pathOf(0), "/auth/v1/logout?scope=global");
    EXPECT_EQ(transport.requests().at(0).header("Authorization"), "Bearer access-1");
    EXPECT_TRUE(storage.items.isEmpty());
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("SignedOut:-")});
    EXPECT_TRUE(failureOfType<IdentityServiceError>(client->renewSession())) << "nothing left to renew";
}

// A 204, 401, 403 or 404 counts as a completed sign-out; a 500 or a timeout is reported to the
// caller while the local sign-out still happens.
INSTANTIATE_TEST_SUITE_P(
    Answers, SignOut,
    ::testing::Values(SignOutRow{"revoked", 204, {}, false},
                      SignOutRow{"noAuthorization", 401, R"({"code":"no_authorization","message":"x"})", false},
                      SignOutRow{"sessionGone", 403, R"({"code":"session_not_found","message":"x"})", false},
                      SignOutRow{"notFound", 404, {}, false},
                      SignOutRow{"serverError", 500, R"({"code":"unexpected_failure","message":"x"})", true},
                      SignOutRow{"offline", 0, {}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Session, SignOutWithAnExpiredTokenRenewsItToRevokeTheSession)
{
    // Not started: no automatic refresh renews the token before it expires.
    transport.reply(200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1")));
    runTask(client->passwordSignIn(QStringLiteral("a@b.test"), QStringLiteral("pw-123456")));
    // 3700 s passes the 3600 s lifetime, and without start no check renews the token in the
    // meantime.
    scheduler.advance(3700);
    transport.reply(200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));
    transport.reply(204);

    runTask(client->signOutGlobally());

    ASSERT_EQ(transport.requests().size(), 3);
    // The expired token is renewed first with the old refresh token, and the logout then uses the
    // new access token.
    EXPECT_EQ(bodyOf(1).value(QStringLiteral("refresh_token")).toString(), QStringLiteral("refresh-1"));
    EXPECT_EQ(transport.pathOf(2), "/auth/v1/logout?scope=global");
    EXPECT_EQ(transport.requests().at(2).header("Authorization"), "Bearer access-2");
    EXPECT_FALSE(storage.items.contains(sessionKey));
}

TEST_F(Session, SignOutWhenTheStoreFailsStillSignsOutAndReportsIt)
{
    auto events = startSignedIn();
    storage.removeFails = true;
    transport.reply(204);

    // The failed removal surfaces as StorageFailure, yet the sign-out is still announced and sent.
    EXPECT_TRUE(failureOfType<StorageFailure>(client->signOutGlobally()));

    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("SignedOut:-")});
    EXPECT_EQ(transport.requests().size(), 1) << "the service still revokes the session";
}

TEST_F(Session, SignOutWithoutSessionOnlyAnnouncesIt)
{
    runTask(client->start());
    auto events = client->authEvents();
    taken(*events);

    runTask(client->signOutGlobally());

    // With no session there is nothing to revoke, so only the event is produced.
    EXPECT_TRUE(transport.requests().isEmpty());
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("SignedOut:-")});
}

// Refreshes that overlap: refresh tokens are single-use, so they must share one request.
class HeldSession : public ::testing::Test
{
protected:
    HeldHttpTransport transport;
    MemorySessionStorage storage;
    ManualScheduler scheduler;
    // Members are initialised in declaration order, so the transport, storage and scheduler exist
    // before the client that receives them.
    GoTrueClient client{QUrl(QStringLiteral("http://127.0.0.1:9999")), QStringLiteral("anon-key"), transport, storage,
                        scheduler};

    // A token answer with an hour of life, well clear of the renewal margin.
    QByteArray tokenBody(const QString &access, const QString &refresh)
    {
        return QStringLiteral(R"({"access_token":"%1","refresh_token":"%2","expires_in":3600,"token_type":"bearer"})")
            .arg(access, refresh)
            .toUtf8();
    }

    // Starts a password sign-in and answers its request as index 0, so it must be the test's first
    // request.
    void signIn()
    {
        QCoro::Task<AuthSession> signingIn = client.passwordSignIn(QStringLiteral("a@b.test"), QStringLiteral("pw"));
        transport.answer(0, 200, tokenBody(QStringLiteral("access-1"), QStringLiteral("refresh-1")));
        runTask(std::move(signingIn));
    }
};

TEST_F(HeldSession, ExpiringStoredSessionIsDeliveredBeforeItsRenewalIsAnswered)
{
    // Sixty seconds left falls inside the renewal margin, so start sends a refresh.
    const qint64 expiresAt = scheduler.now().toSecsSinceEpoch() + 60;
    storage.items.insert(client.sessionStorageKey(),
                         QStringLiteral(R"({"access_token":"access-1","refresh_token":"refresh-1","expires_in":60,)"
                                        R"("expires_at":%1,"token_type":"bearer"})")
                             .arg(expiresAt)
                             .toUtf8());
    auto events = client.authEvents();

    // start is not run to completion yet, so its refresh stays open.
    QCoro::Task<> starting = client.start();

    // InitialSession is already out while the refresh is still unanswered.
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("InitialSession:access-1")});
    ASSERT_EQ(transport.requests().size(), 1);
    transport.answer(0, 200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));
    // Finishing start after the answer produces the refresh event.
    runTask(std::move(starting));
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("TokenRefreshed:access-2")});
}

TEST_F(HeldSession, ConcurrentRenewalsShareOneRequest)
{
    runTask(client.start());
    signIn();
    auto events = client.authEvents();
    taken(*events);

    QCoro::Task<AuthSession> first = client.renewSession();
    QCoro::Task<AuthSession> second = client.renewSession();
    // Two requests in total: the sign-in and a single refresh shared by both renewals.
    ASSERT_EQ(transport.requests().size(), 2);
    transport.answer(1, 200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));

    EXPECT_EQ(runTask(std::move(first)).accessToken, QStringLiteral("access-2"));
    EXPECT_EQ(runTask(std::move(second)).accessToken, QStringLiteral("access-2"));
    EXPECT_EQ(transport.requests().size(), 2);
    // Both callers get the same renewed token, and it is announced once.
    EXPECT_EQ(taken(*events), QStringList{QStringLiteral("TokenRefreshed:access-2")});
}

TEST_F(HeldSession, ARefreshThatReturnsAfterSignOutIsDiscarded)
{
    runTask(client.start());
    signIn();
    QCoro::Task<AuthSession> renewing = client.renewSession();
    // Sign-out goes out while the refresh is pending, making the refresh request 1 and the logout
    // request 2.
    QCoro::Task<> signingOut = client.signOutGlobally();
    transport.answer(2, 204, {});
    runTask(std::move(signingOut));

    // The refresh answer arrives after sign-out has finished.
    transport.answer(1, 200, tokenBody(QStringLiteral("access-2"), QStringLiteral("refresh-2")));

    // That late answer is discarded: the renewal fails and no session is stored again.
    EXPECT_TRUE(failureOfType<IdentityServiceError>(std::move(renewing)));
    EXPECT_FALSE(storage.items.contains(client.sessionStorageKey()));
}

TEST_F(Session, DiagnosticsGoToTheLogAndNeverCarryTokens)
{
    CapturedLog log;
    // Both tokens contain the word secret, so any log line carrying a token fails the check below.
    storeSession(QStringLiteral("access-secret"), QStringLiteral("refresh-secret"), -30);
    transport.reply(400, refusedBody);
    // The failing remove adds the second diagnostic after the refusal.
    storage.removeFails = true;
    auto events = client->authEvents();

    runTask(client->start());

    EXPECT_TRUE(log.contains(u"[GoTrueClient] Renewing the stored session failed: "));
    EXPECT_TRUE(log.contains(u"[GoTrueClient] Could not remove the refused session from storage: "));
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
    }
}

} // namespace

/*
 * Tests AuthService on SessionFixture fakes for the identity client, API, transport, state and
 * log, plus a FakeKeychain holding legacy tokens. The sign-in tests check what reaches the
 * identity client. The sign-out tests check that an online sign-out leaves local state to the
 * signed-out event, while an offline one clears it locally and swallows the error. The sign-out
 * tests also check that profile answers arriving after a sign-out never land. Migration installs a
 * session only when both legacy tokens can be read, and deletes them whether installing succeeds
 * or fails.
 */
#include "auth/authservice.h"
#include "fakes/fakekeychain.h"
#include "sessionfixture.h"

namespace {

class AuthServiceTest : public SessionFixture
{
protected:
    void putLegacy(const QString &account, const QByteArray &token)
    {
        keychain.put(AuthService::legacyKeychainService, account, token);
    }
    bool hasLegacy(const QString &account) const
    {
        return keychain.item(AuthService::legacyKeychainService, account).has_value();
    }

    FakeKeychain keychain;
    // AuthService borrows the fixture's identity client, state and API and this keychain, which is
    // declared just above so it is built first.
    AuthService auth{identity, state, api, keychain};
};

TEST_F(AuthServiceTest, SignInHandsTheCredentialsToTheIdentityClient)
{
    runTask(auth.signIn(QStringLiteral("ada@example.com"), QStringLiteral("pw")));
    // failNext affects only the next passwordSignIn, so the first sign-in succeeds and the second
    // fails with this message.
    identity.failNext(QStringLiteral("passwordSignIn"), QStringLiteral("Invalid login credentials"));

    EXPECT_EQ(failureDescription(auth.signIn(QStringLiteral("ada@example.com"), QStringLiteral("bad"))),
              QStringLiteral("Invalid login credentials"));
    EXPECT_EQ(identity.calls().first(), QStringLiteral("passwordSignIn ada@example.com pw"));
}

TEST_F(AuthServiceTest, SignOutThatReachesTheServiceLeavesTheRestToTheEvent)
{
    api.setAccessToken(QStringLiteral("access-1"));

    runTask(auth.signOut());
    scheduler.runPending();

    EXPECT_EQ(identity.signOutCount(), 1);
    // An online sign-out leaves the token and the log untouched. Clearing is left to the
    // signed-out event, which nothing emits here.
    EXPECT_EQ(api.accessToken(), QStringLiteral("access-1"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(AuthServiceTest, SignOutWhileOfflineClearsTheLocalStateAndSwallowsTheError)
{
    manager.startAuthListener();
    // The listener handles the sign-in, so the user, 30 credits and a token are in place before
    // the failing sign-out.
    answerProfile(30);
    identity.emitEvent(AuthEvent::SignedIn, session);
    scheduler.runPending();
    identity.failNext(QStringLiteral("signOutGlobally"), QStringLiteral("Could not connect to the server."));

    // A null failure means the connection error is caught and logged, not passed to the caller.
    EXPECT_EQ(failureOf(auth.signOut()), nullptr);
    scheduler.runPending();

    EXPECT_TRUE(log.contains(u"[AuthService] Sign out error: Could not connect to the server."));
    EXPECT_FALSE(state.user());
    EXPECT_FALSE(state.isAuthenticated());
    EXPECT_EQ(state.credits(), 0);
    EXPECT_TRUE(api.accessToken().isEmpty());
}

TEST_F(AuthServiceTest, SignOutWhileTheProfileLoadsDropsTheAnswersThatArriveAfterIt)
{
    manager.startAuthListener();
    struct Row
    {
        const char *name;
        std::function<void()> signOut;
    };
    const QList<Row> rows = {
        // The identity client announces the sign-out while the listener is still loading the profile.
        {"signed-out event", [&] { identity.emitEvent(AuthEvent::SignedOut); }},
        {"sign-out that cannot reach the service",
         [&] {
             identity.failNext(QStringLiteral("signOutGlobally"), QStringLiteral("Could not connect to the server."));
             runTask(auth.signOut());
         }},
    };
    for (const Row &row : rows) {
        transport.reply(200, R"({"id":"u1","email":"ada@example.com","full_name":"Ada"})");
        // The first profile reply is queued before the sign-out hook, so the sign-out runs while
        // the profile load is still under way. The later 55-credit reply must not land either.
        transport.onNextSend(row.signOut);
        transport.reply(200,
                        R"({"total_credits":100,"used_credits":0,"remaining_credits":55,"subscription_credits":0})");

        identity.emitEvent(AuthEvent::SignedIn, session);
        scheduler.runPending();

        EXPECT_FALSE(state.isAuthenticated()) << row.name;
        EXPECT_FALSE(state.user()) << row.name;
        EXPECT_EQ(state.credits(), 0) << row.name;
    }
}

TEST_F(AuthServiceTest, MigrationNeedsBothLegacyTokens)
{
    // With neither token, then with only the access token, migration calls nothing, deletes
    // nothing and logs nothing.
    runTask(auth.migrateLegacyTokens());
    putLegacy(AuthService::accessTokenKey, "legacy-access");
    runTask(auth.migrateLegacyTokens());

    EXPECT_TRUE(identity.calls().isEmpty());
    EXPECT_TRUE(hasLegacy(AuthService::accessTokenKey));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(AuthServiceTest, MigrationInstallsTheLegacySessionAndDeletesTheTokens)
{
    putLegacy(AuthService::accessTokenKey, "legacy-access");
    putLegacy(AuthService::refreshTokenKey, "legacy-refresh");

    runTask(auth.migrateLegacyTokens());

    // Both tokens go to installSession together, access first, and both are deleted afterwards.
    EXPECT_EQ(identity.calls(), QStringList{QStringLiteral("installSession legacy-access legacy-refresh")});
    EXPECT_FALSE(hasLegacy(AuthService::accessTokenKey));
    EXPECT_FALSE(hasLegacy(AuthService::refreshTokenKey));
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("[AuthService] Found legacy tokens, attempting migration..."),
                                        QStringLiteral("[AuthService] Migration successful, legacy tokens deleted")}));
}

TEST_F(AuthServiceTest, RejectedMigrationStillDeletesTheTokens)
{
    putLegacy(AuthService::accessTokenKey, "legacy-access");
    putLegacy(AuthService::refreshTokenKey, "legacy-refresh");
    identity.failNext(QStringLiteral("installSession"),
                      QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));

    // The install failure is swallowed and logged; the tokens are deleted anyway, so migration is
    // not retried on them.
    EXPECT_EQ(failureOf(auth.migrateLegacyTokens()), nullptr);

    EXPECT_TRUE(log.contains(u"[AuthService] Migration failed: Invalid Refresh Token: Refresh Token Not Found"));
    EXPECT_FALSE(log.contains(u"Migration successful"));
    EXPECT_FALSE(hasLegacy(AuthService::accessTokenKey));
    EXPECT_FALSE(hasLegacy(AuthService::refreshTokenKey));
}

TEST_F(AuthServiceTest, UnreadableLegacyTokensCountAsAbsent)
{
    putLegacy(AuthService::accessTokenKey, QByteArray("\xff\xfe", 2));
    putLegacy(AuthService::refreshTokenKey, "legacy-refresh");
    // The first pass pairs a valid refresh token with a two-byte raw access value. Migration
    // treats the pair as absent and calls nothing.
    runTask(auth.migrateLegacyTokens());
    EXPECT_TRUE(identity.calls().isEmpty());

    putLegacy(AuthService::accessTokenKey, "legacy-access");
    // When keychain reads fail, migration calls nothing and leaves the tokens in place rather than
    // deleting them.
    keychain.failWith(QStringLiteral("read"), KeychainStatus::interactionNotAllowed);
    runTask(auth.migrateLegacyTokens());
    EXPECT_TRUE(identity.calls().isEmpty());
    EXPECT_TRUE(hasLegacy(AuthService::accessTokenKey));
}

} // namespace

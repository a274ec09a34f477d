/*
 * Runs whole program sessions against a real Wordloom server process seeded with one user and 40
 * credits, checking password sign-in, restart from the stored session, renewal of a refused token
 * and sign-out. Each ProgramSession stands for one run of the program. A first run lives in its
 * own block so it is destroyed before a second run over the same private keychain service reads
 * what the first one stored. CapturedLog gathers log lines so tests can check which auth events
 * and refresh outcomes were logged, and ShortLivedToken starts the server with a ten-second token
 * lifetime so a stored token really expires.
 */
#include "programsession.h"
#include "runtime/logger.h"
#include "support/qtprinters.h"

#include <QTimer>

namespace {

const QString email = QStringLiteral("ada@example.com");
const QString password = QStringLiteral("correct horse battery");

class SignedInSession : public ::testing::Test
{
protected:
    // Subclasses' flags are appended after the seed-user and credit flags; with none, the server
    // runs with its default token lifetime.
    explicit SignedInSession(const QStringList &serverFlags = {})
        : server(QStringList{QStringLiteral("--seed-user"), email + QLatin1Char(':') + password,
                             QStringLiteral("--initial-credits"), QStringLiteral("40")} +
                 serverFlags)
    {}

    WordloomServerProcess server;
    // A new service name for each fixture, so a restart finds only what this test stored.
    const QString keychainService = privateKeychainService();
    CapturedLog log;
};

// Access tokens that live ten seconds (the server's shortest lifetime): a restart finds its stored token refused.
class ShortLivedToken : public SignedInSession
{
protected:
    ShortLivedToken()
        : SignedInSession({QStringLiteral("--jwt-expiry"), QStringLiteral("10")})
    {}

    // Whether the identity service still accepts `accessToken`.
    bool accepted(const QString &accessToken)
    {
        // A request that fails outright counts as not accepted, as does any status other than 200.
        const auto answer = server.browser().Get(
            "/auth/v1/user", httplib::Headers{{"Authorization", "Bearer " + accessToken.toStdString()}});
        return answer && answer->status == 200;
    }
};

TEST_F(SignedInSession, PasswordSignInLoadsProfileAndCreditsAndSurvivesARestart)
{
    {
        ProgramSession first(server.origin(), keychainService);
        EXPECT_FALSE(first.state.isAuthenticated());

        runTask(first.auth.signIn(email, password));

        ASSERT_TRUE(eventually([&] { return first.state.isAuthenticated() && first.state.credits() == 40; }));
        EXPECT_EQ(first.state.user()->email, email);
    }

    ProgramSession second(server.origin(), keychainService);

    // No signIn call here: being signed in can only come from the session the first run stored.
    ASSERT_TRUE(eventually([&] { return second.state.isAuthenticated(); }));
    EXPECT_EQ(second.state.user()->email, email);
    EXPECT_FALSE(second.api.accessToken().isEmpty());
    runTask(second.auth.signOut());
}

TEST_F(SignedInSession, RefusedTokenIsRenewedOnceAndTheRequestRepeated)
{
    ProgramSession program(server.origin(), keychainService);
    runTask(program.auth.signIn(email, password));
    ASSERT_TRUE(eventually([&] { return program.state.isAuthenticated(); }));

    // A token the backend refuses, as one revoked or expired behind the client's back would be.
    program.api.setAccessToken(QStringLiteral("not-a-valid-token"));
    // The backend refuses the bad token; the token is renewed once and the request repeated, so 40
    // credits come back instead of an error.
    const CreditsResponse credits = runTask(program.prompts.fetchCredits());

    EXPECT_EQ(credits.remainingCredits, 40);
    EXPECT_FALSE(program.api.accessToken().isEmpty());
    EXPECT_NE(program.api.accessToken(), QStringLiteral("not-a-valid-token"));
    EXPECT_TRUE(log.contains(u"[SupabaseManager] Token refreshed successfully"));
    EXPECT_FALSE(log.contains(u"Token refresh failed"));
    runTask(program.auth.signOut());
}

TEST_F(SignedInSession, SignOutClearsTheStateAndTheStoredSession)
{
    {
        ProgramSession program(server.origin(), keychainService);
        runTask(program.auth.signIn(email, password));
        ASSERT_TRUE(eventually([&] { return program.state.isAuthenticated(); }));

        runTask(program.auth.signOut());

        EXPECT_TRUE(eventually([&] { return !program.state.isAuthenticated(); }));
        EXPECT_TRUE(program.api.accessToken().isEmpty());
        // With no token left, the request fails with the sign-in message instead of reaching the
        // server.
        EXPECT_EQ(failureDescription(program.prompts.fetchCredits()), QStringLiteral("Please sign in to continue"));
    }

    ProgramSession restarted(server.origin(), keychainService);
    // One pass of the event loop before the restarted session's state is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(restarted.manager.isAuthenticated());
    EXPECT_TRUE(log.contains(u"[SupabaseManager] Auth event: signedOut"));
}

TEST_F(ShortLivedToken, StoredTokenRefusedDuringTheProfileLoadIsRenewedAndTheUserStaysSignedIn)
{
    QString storedToken;
    {
        ProgramSession first(server.origin(), keychainService);
        runTask(first.auth.signIn(email, password));
        ASSERT_TRUE(eventually([&] { return first.state.isAuthenticated(); }));
        storedToken = first.api.accessToken();
    }
    // The token's own lifetime is what this waits for: the server process has no clock to move.
    QDeadlineTimer patience(30000);
    // Polls every 250 ms for up to 30 seconds, running a local event loop between checks.
    while (accepted(storedToken) && !patience.hasExpired()) {
        QEventLoop pause;
        QTimer::singleShot(250, &pause, &QEventLoop::quit);
        pause.exec();
    }
    ASSERT_FALSE(accepted(storedToken));

    // The restart delivers the stored session at once; its profile load meets the 401 while the listener is busy.
    ProgramSession second(server.origin(), keychainService);

    ASSERT_TRUE(eventually([&] { return second.state.isAuthenticated() && second.state.credits() == 40; }));
    EXPECT_EQ(second.state.user()->email, email);
    // A token different from the stored one shows it was renewed rather than reused.
    EXPECT_NE(second.api.accessToken(), storedToken);
    EXPECT_FALSE(log.contains(u"Token refresh failed"));
    // No signedOut event means the refused token during the profile load did not end the session.
    EXPECT_FALSE(log.contains(u"[SupabaseManager] Auth event: signedOut"));
    EXPECT_TRUE(second.manager.isAuthenticated());
    runTask(second.auth.signOut());
}

} // namespace

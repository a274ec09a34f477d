/*
 * Starts wordloom-server with one seeded account on an in-memory database, signs that account in
 * through the local sign-in helper, marks onboarding done, and returns the running server with its
 * origin.
 */
#include "benchaccount.h"

#include "support/serverorigin.h"
#include "testsession.h"

#include <cstdio>

BenchAccount startSignedInAccount(const char *bench, const QString &email, const QString &password)
{
    qputenv("WORDLOOM_SEED_PASSWORD", password.toUtf8());
    auto server = std::make_unique<Child>(QStringLiteral(WORDLOOM_SERVER_PATH),
                                          QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                                      QStringLiteral("--db"), QStringLiteral(":memory:"),
                                                      QStringLiteral("--dev"), QStringLiteral("--seed-user"), email});
    if (!server->waitForOutput("listening on")) {
        std::fprintf(stderr, "%s: wordloom-server did not start\n%s\n", bench, server->output().constData());
        return {};
    }
    // Port 0 leaves the port to the system, so the origin is read back from the server's
    // announcement.
    const QString origin = announcedServerOrigin(server->output());
    if (!runToEnd(QStringLiteral(SIGN_IN_LOCAL_PATH), {origin, email, password})) {
        std::fprintf(stderr, "%s: signing in the bench account failed\n", bench);
        return {};
    }
    markOnboardingComplete();
    return {std::move(server), origin};
}

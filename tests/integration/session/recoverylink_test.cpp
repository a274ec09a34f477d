#include "programsession.h"
#include "support/qtprinters.h"

namespace {

const QString password = QStringLiteral("correct horse battery");

class RecoveryLink : public ::testing::Test
{
protected:
    WordloomServerProcess server{{QStringLiteral("--confirm-email"), QStringLiteral("off"),
                                  QStringLiteral("--initial-credits"), QStringLiteral("40")}};
    const QString keychainService = privateKeychainService();

    // A signed-out account with a password-reset e-mail waiting; the token hash of that e-mail.
    QString resetTokenHash(ProgramSession &program, const QString &email)
    {
        runTask(program.manager.registerAccount(email, password, std::nullopt));
        runTask(program.auth.signOut());
        EXPECT_TRUE(eventually([&] { return !program.manager.isAuthenticated(); }));
        runTask(program.manager.sendPasswordReset(email));
        return server.lastMail(email).value(QStringLiteral("token_hash")).toString();
    }
};

TEST_F(RecoveryLink, OnlyTheTypeRecoveryTurnsRecoveryModeOn)
{
    struct Row
    {
        const char *type;
        bool recoveryMode;
    };
    const QList<Row> rows = {{"Recovery", false}, {"reset", false}, {"recovery", true}};
    int account = 0;
    for (const Row &row : rows) {
        ProgramSession program(server.origin(), keychainService);
        const QString email = QStringLiteral("reader%1@example.com").arg(++account);
        const QString tokenHash = resetTokenHash(program, email);
        ASSERT_FALSE(tokenHash.isEmpty()) << row.type;

        runTask(program.deepLinks.handleAuthCallback(
            QStringLiteral("wordloom://auth/recovery?token_hash=%1&type=%2").arg(tokenHash, QLatin1String(row.type))));

        // Verified as a recovery either way: the account is signed in with its profile and credits.
        ASSERT_TRUE(eventually([&] { return program.state.isAuthenticated() && program.state.credits() == 40; }))
            << row.type;
        // Whatever the listener and the link still had to post has landed.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(program.state.isPasswordRecoveryMode(), row.recoveryMode) << row.type;
        EXPECT_EQ(program.state.user()->email, email) << row.type;
        runTask(program.auth.signOut());
    }
}

} // namespace

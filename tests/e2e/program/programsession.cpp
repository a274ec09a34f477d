/*
 * Brings up a private server with one seeded account, signs that account in and launches the
 * program pointed at it. startServer has to run first: it stores the account and the server's
 * origin, which signIn and the program's environment read. The server gets port 0 and an in-memory
 * database, and its origin is taken from its own startup output.
 */
#include "programsession.h"

#include "support/serverorigin.h"

#include <gtest/gtest.h>

bool ProgramSession::startServer(const TestAccount &account, const QStringList &extraArguments)
{
    m_account = account;
    // The seed password reaches the server through the environment, which Child inherits from this
    // process by default.
    qputenv("WORDLOOM_SEED_PASSWORD", account.password.toUtf8());
    const QStringList arguments = QStringList{QStringLiteral("--port"),        QStringLiteral("0"),
                                              QStringLiteral("--db"),          QStringLiteral(":memory:"),
                                              QStringLiteral("--seed-user"),   account.email,
                                              QStringLiteral("--dev"),         QStringLiteral("--initial-credits"),
                                              QString::number(account.credits)} +
                                  extraArguments;
    m_server = std::make_unique<Child>(QStringLiteral(WORDLOOM_SERVER_PATH), arguments);
    // Waits up to Child's default of 15 seconds for the announcement.
    if (!m_server->waitForOutput("listening on")) {
        ADD_FAILURE() << "the server did not start: " << m_server->output().constData();
        return false;
    }
    m_origin = announcedServerOrigin(m_server->output());
    // An announcement that yields no origin also counts as a failed start.
    return !m_origin.isEmpty();
}

bool ProgramSession::signIn()
{
    return run(QStringLiteral(SIGN_IN_LOCAL_PATH), {m_origin, m_account.email, m_account.password});
}

QProcessEnvironment ProgramSession::programEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(testOriginVariable), m_origin);
    // Qt puts a program's windows on the accessibility bus only when asked at its start.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

std::unique_ptr<Child> ProgramSession::startProgram(bool firstRun, const QStringList &arguments)
{
    if (!firstRun) {
        // Must come before the start, since the program decides on the first-run window from its
        // preferences.
        markOnboardingComplete();
    }
    auto program = std::make_unique<Child>(QStringLiteral(LUMORA_PROMPT_PATH), arguments, programEnvironment());
    // A missed session event only records a failure; the program is still returned so the test can
    // inspect its output.
    EXPECT_TRUE(program->waitForOutput("Auth event: initialSession")) << program->output().constData();
    return program;
}

bool ProgramSession::runProgramAgain(const QStringList &arguments)
{
    Child again(QStringLiteral(LUMORA_PROMPT_PATH), arguments, programEnvironment());
    // Only an exit with code 0 within 15 seconds counts as success.
    return again.waitForCleanExit(15000);
}

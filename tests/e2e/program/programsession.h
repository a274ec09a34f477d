#pragma once

#include "programharness.h"

#include <QString>
#include <QStringList>

#include <memory>

// The whole program against a private wordloom-server, as the screens' end-to-end tests use it: the server with
// one seeded account on a free port, that account signed in, and the program started on the test session's display
// with its windows on the accessibility bus, so that a test drives them by their controls' names (see
// accessibilitywalk.h: pass `program->pid()` as the process).
// The account the server is started with.
struct TestAccount
{
    QString email = QStringLiteral("user@example.com");
    QString password = QStringLiteral("user-password");
    int credits = 100;
};

class ProgramSession
{
public:
    // Starts the server with `account` seeded and `extraArguments` (e.g. "--confirm-email", "on"); false, with a test
    // failure naming the server's output, when it did not come up.
    bool startServer(const TestAccount &account = TestAccount(), const QStringList &extraArguments = {});
    // Signs the seeded account in as the program's own sign-in would leave it (the session in the keychain).
    bool signIn();

    // Starts the program and waits until it has restored (or not found) the stored session. Past its first-run
    // onboarding unless `firstRun`.
    std::unique_ptr<Child> startProgram(bool firstRun = false, const QStringList &arguments = {});
    // Runs the program once more with `arguments` (a second instance hands them to the running one) to its end.
    bool runProgramAgain(const QStringList &arguments);

    const QString &origin() const { return m_origin; }
    const TestAccount &account() const { return m_account; }
    Child &server() { return *m_server; }

private:
    QProcessEnvironment programEnvironment() const;

    TestAccount m_account;
    QString m_origin;
    std::unique_ptr<Child> m_server;
};

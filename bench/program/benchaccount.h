#pragma once

#include "child.h"

#include <QString>

#include <memory>

// wordloom-server on a free port with one seeded account, signed in for the program as its own sign-in would
// leave it, and the program's first-run onboarding marked as done.
struct BenchAccount
{
    std::unique_ptr<Child> server;
    QString origin;
};

// Null `server`, with a message on stderr naming `bench`, when the server did not start or the sign-in failed.
BenchAccount startSignedInAccount(const char *bench, const QString &email, const QString &password);

/*
 * Re-executes the benchmark once under the test-session launcher, telling the outer run from the
 * inner one by an environment marker, and writes the preference that marks onboarding as done.
 */
#include "testsession.h"

#include <QSettings>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char *insideMarker = "LUMORA_IMPROVE_BENCH_INSIDE_SESSION";
}

void reexecInsideTestSession(int argc, char **argv, bool sway)
{
    if (std::getenv(insideMarker) != nullptr) {
        return;
    }
    // Set before execv so the marker reaches the benchmark started inside the session, which then
    // returns at the check above instead of re-executing again.
    setenv(insideMarker, "1", 1);
    std::vector<char *> arguments;
    arguments.push_back(const_cast<char *>(TEST_SESSION_PATH));
    if (sway) {
        arguments.push_back(const_cast<char *>("--sway"));
    }
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    execv(TEST_SESSION_PATH, arguments.data());
    std::fprintf(stderr, "improve-bench: cannot start %s: %s\n", TEST_SESSION_PATH, std::strerror(errno));
}

void markOnboardingComplete()
{
    QSettings preferences(QStringLiteral("Wordloom"), QStringLiteral("Lumora Prompt"));
    preferences.setValue(QStringLiteral("hasCompletedOnboarding"), true);
    preferences.sync();
}

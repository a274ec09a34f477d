#pragma once

// Runs this benchmark inside tools/test-session (a private Xvfb display, session bus and keyring), so it never
// types into the user's desktop, never meets a program instance already running there and never touches the
// user's keyring. Returns only when already inside (or when re-executing failed, with a message on stderr).
// With `sway`, the session is a headless sway instead of Xvfb.
void reexecInsideTestSession(int argc, char **argv, bool sway = false);

// Marks the program's first-run onboarding as done in the session's preferences, as on a user's machine past its
// first start; otherwise the onboarding window takes the focus from the benchmark's target.
void markOnboardingComplete();

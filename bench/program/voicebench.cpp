// Measures what voice input costs while it records, as a user meets it: the signed-in program in the test session,
// Ctrl+Shift+U through XTest opens the popover and starts recording from the virtual microphone, which hears
// synthesised speech the whole time; the program's processor time over the recording (GStreamer's threads, the
// level and time updates, the waveform drawn in the popover) is given as a share of one core.
//
// usage: voice-bench [--seconds N]   (N >= 5, default 15; runs inside tools/test-session on its own)
#include "benchaccount.h"
#include "procstats.h"
#include "support/serverorigin.h"
#include "testsession.h"
#include "xtestkeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

const QString email = QStringLiteral("voice-bench@example.com");
const QString password = QStringLiteral("voice-bench-password");
constexpr double cpuGoalPercent = 5;

// X keysyms of Ctrl, Shift and U.
constexpr xcb_keysym_t controlKey = 0xffe3;
constexpr xcb_keysym_t shiftKey = 0xffe1;
constexpr xcb_keysym_t uKey = 0x75;

int parseSeconds(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            return std::max(5, std::atoi(argv[i + 1]));
        }
    }
    return 15;
}

// The program's processor time over `seconds` of wall time, as a percentage of one core.
double cpuPercentOver(qint64 pid, int seconds)
{
    const double before = procstats::cpuSeconds(pid);
    QElapsedTimer clock;
    clock.start();
    pump(seconds * 1000);
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return 100.0 * (procstats::cpuSeconds(pid) - before) / elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    reexecInsideTestSession(argc, argv);
    const int seconds = parseSeconds(argc, argv);
    QApplication app(argc, argv);

    const BenchAccount account = startSignedInAccount("voice-bench", email, password);
    if (!account.server) {
        return 1;
    }
    const QString &origin = account.origin;

    // Speech for the virtual microphone, played over and over while the program records.
    QTemporaryDir directory;
    const QString speech = directory.filePath(QStringLiteral("speech.wav"));
    if (!runToEnd(QStringLiteral("espeak-ng"),
                  {QStringLiteral("-w"), speech,
                   QStringLiteral("Rewrite this paragraph so that it reads clearly and keeps every detail.")})) {
        std::fprintf(stderr, "voice-bench: espeak-ng could not synthesise the speech\n");
        return 1;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(testOriginVariable), origin);
    Child program(QStringLiteral(LUMORA_PROMPT_PATH), {}, environment);
    if (!program.waitForOutput("Lumora Prompt is running; press") || !program.waitForOutput("Auth event: ")) {
        std::fprintf(stderr, "voice-bench: the program did not start\n%s\n", program.output().constData());
        return 1;
    }
    pump(2000);
    const qint64 pid = program.pid();

    XTestKeys keys;
    if (!keys.usable()) {
        std::fprintf(stderr, "voice-bench: no X11 connection\n");
        return 1;
    }
    keys.chord({controlKey, shiftKey, uKey});
    if (!program.waitForOutput("[AudioRecordingManager] Recording started", 10000)) {
        std::fprintf(stderr, "voice-bench: the voice shortcut did not start a recording\n%s\n",
                     program.output().constData());
        return 1;
    }
    Child speaker(QStringLiteral("sh"),
                  {QStringLiteral("-c"), QStringLiteral("while paplay -d vspk '%1'; do :; done").arg(speech)});
    // The input's first buffers take a moment on an idle virtual microphone.
    pump(2000);
    const double recording = cpuPercentOver(pid, seconds);

    std::printf("Voice input (Xvfb, PulseAudio virtual microphone with speech, %d s)\n", seconds);
    std::printf("  processor time while recording: %.1f %% of one core (goal < %.0f %%: %s)\n", recording,
                cpuGoalPercent, recording < cpuGoalPercent ? "met" : "NOT met");
    return 0;
}

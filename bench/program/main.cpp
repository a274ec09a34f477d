// Measures the whole improve flow as a user meets it: a target window of this process holds the selected draft,
// Ctrl+Shift+I goes out through XTest, and the time runs until the improved text is pasted into the target. During
// each run the clipboard holds what a user copies from a browser (text, HTML and an image), owned by this process,
// so the program saves it from another client and puts it back. The
// server's handling time (measured separately for the same request) is subtracted to give the program's own
// share, and the program's log lines show where it goes. Also the program's resident memory after start and after the
// runs, and its wake-ups while idle.
//
// With --sway the same runs happen in a headless sway session instead of Xvfb: the program on its Wayland services,
// Ctrl+A through the session's virtual keyboard, and the improve action from `lumora-prompt --improve`, the command
// a compositor binding runs (its process start is part of the time, as it is for the user).
//
// usage: improve-bench [--runs N] [--sway]   (N >= 20, default 50; runs inside tools/test-session on its own)
#include "child.h"
#include "improvetrigger.h"
#include "phasetrace.h"
#include "procstats.h"
#include "servertiming.h"
#include "stats.h"
#include "support/serverorigin.h"
#include "testsession.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QTextEdit>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString email = QStringLiteral("bench@example.com");
const QString password = QStringLiteral("bench-password");
const QString draft = QStringLiteral("write me a poem about the sea");

// The improve flow waits this long after the shortcut before it starts; the goal allows this much on top of it.
constexpr double improveDelayMs = 100;
constexpr double allowanceMs = 60;
constexpr int idleSeconds = 10;

struct Wakeups
{
    qint64 switches = 0;
    double perSecond = 0;
};

Wakeups measureIdle(qint64 pid)
{
    const QHash<QString, qint64> before = procstats::contextSwitchesPerThread(pid);
    QElapsedTimer clock;
    clock.start();
    pump(idleSeconds * 1000);
    const qint64 switches = procstats::contextSwitchesSince(pid, before);
    return {switches, static_cast<double>(switches) * 1000.0 / static_cast<double>(clock.elapsed())};
}

// Puts text, HTML and a 320 x 240 picture on the clipboard, as copying from a web page does.
void holdUserClipboard()
{
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, (x * y) % 256));
        }
    }
    auto *data = new QMimeData;
    data->setText(QStringLiteral("Notes from the meeting: ship on Friday"));
    data->setHtml(QStringLiteral("<p>Notes from the meeting: <b>ship on Friday</b></p>"));
    data->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}

int parseRuns(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            return std::max(20, std::atoi(argv[i + 1]));
        }
    }
    return 50;
}

bool hasFlag(int argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            return true;
        }
    }
    return false;
}

int fail(const char *what, const QByteArray &output = {})
{
    std::fprintf(stderr, "improve-bench: %s\n%s\n", what, output.constData());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    const bool sway = hasFlag(argc, argv, "--sway");
    reexecInsideTestSession(argc, argv, sway);
    const int runs = parseRuns(argc, argv);
    if (sway) {
        // On Wayland the program reads the target's selection over the accessibility bus, which Qt joins only when
        // asked at its start.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    QApplication app(argc, argv);

    qputenv("WORDLOOM_SEED_PASSWORD", password.toUtf8());
    Child server(QStringLiteral(WORDLOOM_SERVER_PATH),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), QStringLiteral(":memory:"),
                  QStringLiteral("--dev"), QStringLiteral("--seed-user"), email, QStringLiteral("--initial-credits"),
                  QStringLiteral("1000000")});
    if (!server.waitForOutput("listening on")) {
        return fail("wordloom-server did not start", server.output());
    }
    const QString origin = announcedServerOrigin(server.output());
    if (!runToEnd(QStringLiteral(SIGN_IN_LOCAL_PATH), {origin, email, password})) {
        return fail("signing in the bench account failed");
    }
    const std::vector<double> serverTimes = measureServerHandling(origin.toStdString(), email.toStdString(),
                                                                  password.toStdString(), draft.toStdString(), runs);
    if (serverTimes.empty()) {
        return fail("measuring the server's handling time failed", server.output());
    }
    const Summary serverSummary = summarize(serverTimes);

    QTextEdit target;
    target.setPlainText(draft);
    target.resize(500, 200);
    target.show();
    target.activateWindow();
    if (!waitUntil([&] { return target.hasFocus(); }, 5000)) {
        return fail("the target window did not get the focus");
    }
    const std::unique_ptr<ImproveTrigger> trigger = sway ? ImproveTrigger::forSway() : ImproveTrigger::forX11();
    if (!trigger) {
        return 1;
    }

    markOnboardingComplete();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(testOriginVariable), origin);
    Child program(QStringLiteral(LUMORA_PROMPT_PATH), {}, environment);
    if (!program.waitForOutput("Auth event: initialSession")) {
        return fail("the program did not restore its session", program.output());
    }
    pump(1500);
    const qint64 pid = program.pid();
    const qint64 rssAtStart = procstats::residentKiB(pid);
    const Wakeups idleAtStart = measureIdle(pid);

    // Resident memory after the first improvement and every tenth, to tell one-time costs from growth.
    std::vector<std::pair<int, qint64>> rssTrace;
    std::vector<double> totals;
    std::vector<double> ownShares;
    QElapsedTimer clock;
    PhaseTrace trace;
    program.onLine([&](const QByteArray &line) {
        if (clock.isValid()) {
            trace.record(line, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
    });
    qint64 replacedAt = -1;
    QObject::connect(&target, &QTextEdit::textChanged, [&] {
        const QString text = target.toPlainText();
        if (replacedAt < 0 && clock.isValid() && !text.isEmpty() && text != draft) {
            replacedAt = clock.nsecsElapsed();
        }
    });
    for (int run = 0; run < runs; ++run) {
        clock.invalidate();
        target.setPlainText(draft);
        target.activateWindow();
        // Selecting with the keyboard also makes the target the owner of PRIMARY, as a user's selection does.
        trigger->selectAll();
        if (!waitUntil([&] { return target.textCursor().selectedText() == draft; }, 2000)) {
            return fail("selecting the draft in the target failed");
        }
        holdUserClipboard();
        pump(200);
        replacedAt = -1;
        trace.startRun();
        clock.start();
        trigger->improve();
        if (!waitUntil([&] { return replacedAt >= 0; }, 20000)) {
            return fail("the selection was not replaced", program.output());
        }
        const double total = static_cast<double>(replacedAt) / 1e6;
        totals.push_back(total);
        ownShares.push_back(total - serverSummary.median);
        if (run == 0 || (run + 1) % 10 == 0) {
            rssTrace.emplace_back(run + 1, procstats::residentKiB(pid));
        }
        // Let the clipboard restore (0.3 s after the paste) run before the next selection.
        pump(700);
    }
    pump(3000); // the success overlay hides after 2 s
    const qint64 rssAfter = procstats::residentKiB(pid);
    const Wakeups idleAfter = measureIdle(pid);

    const Summary total = summarize(totals);
    const Summary own = summarize(ownShares);
    const double goalMs = improveDelayMs + allowanceMs;
    std::printf("\nImprove selection, end to end (%s, offline engine, %zu runs)\n", sway ? "sway" : "Xvfb",
                totals.size());
    std::printf("%s\n", tableHeader().c_str());
    std::printf("%s\n", tableRow(sway ? "--improve -> replaced text" : "shortcut -> replaced text", total).c_str());
    std::printf("%s\n", tableRow("server handling (direct HTTP)", serverSummary).c_str());
    std::printf("%s\n", tableRow("program's own share", own).c_str());
    std::printf("\nGoal: own share <= %.0f ms (%.0f ms improve delay + %.0f ms): median %s, p95 %s\n", goalMs,
                improveDelayMs, allowanceMs, own.median <= goalMs ? "met" : "NOT met",
                own.p95 <= goalMs ? "met" : "NOT met");
    std::printf("Own share beyond the improve delay: median %.1f ms, p95 %.1f ms\n", own.median - improveDelayMs,
                own.p95 - improveDelayMs);
    trace.print();
    std::printf("\nResident memory (VmRSS): after start %.1f MiB, after %zu improvements %.1f MiB\n",
                static_cast<double>(rssAtStart) / 1024.0, totals.size(), static_cast<double>(rssAfter) / 1024.0);
    std::printf("Resident memory after N improvements:");
    for (const auto &[count, kib] : rssTrace) {
        std::printf(" %d: %.1f MiB", count, static_cast<double>(kib) / 1024.0);
    }
    std::printf("\n");
    std::printf("Idle wake-ups (context switches, all threads, %d s): after start %.2f/s (%lld), after the runs "
                "%.2f/s (%lld)\n",
                idleSeconds, idleAtStart.perSecond, static_cast<long long>(idleAtStart.switches), idleAfter.perSecond,
                static_cast<long long>(idleAfter.switches));
    return 0;
}

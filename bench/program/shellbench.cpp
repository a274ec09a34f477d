// Measures the program's presence on the desktop as a user meets it, in an XEmbed tray (trayer): the time from
// start to registered shortcuts, resident memory idle before and after the popover has been opened once, the time
// from a click on the icon to the popover on screen (the first opening and the later ones), and the wake-ups while
// idle with the popover closed. Runs the program once per Qt Quick renderer (software, and OpenGL through Qt's
// rendering hardware interface), so their costs can be compared.
//
// usage: shell-bench [--openings N]   (N >= 10, default 30; runs inside tools/test-session on its own)
#include "benchaccount.h"
#include "popoverwatch.h"
#include "procstats.h"
#include "stats.h"
#include "support/serverorigin.h"
#include "testsession.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const QString email = QStringLiteral("shell-bench@example.com");
const QString password = QStringLiteral("shell-bench-password");
// PopoverWatch recognises the popover only by this exact size; if it differs from the program's
// popover, no opening is seen and each run fails after five seconds.
const QSize popoverSize(500, 520);
constexpr int idleSeconds = 5;
// Goals checked by report: start to shortcuts, memory after one opening, and the median and p95 of
// the later openings.
constexpr double startGoalMs = 300;
constexpr double memoryGoalMiB = 60;
constexpr double openingGoalMs = 100;

// One run's results, filled by measure and printed by report.
struct Figures
{
    double startToShortcutsMs = 0;
    double idleMiB = 0;
    double afterOpeningMiB = 0;
    double firstOpeningMs = 0;
    // Only the openings after the first, so the summary covers repeat openings alone.
    std::vector<double> openingsMs;
    qint64 idleWakeups = 0;
};

// For example 61440 KiB gives 60.0 MiB.
double mebibytes(qint64 kib)
{
    return static_cast<double>(kib) / 1024.0;
}

int parseOpenings(int argc, char **argv)
{
    // Only a flag followed by a value counts; a value below 10 or non-numeric (atoi gives 0)
    // becomes 10, so "--openings 5" gives 10.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--openings") == 0) {
            return std::max(10, std::atoi(argv[i + 1]));
        }
    }
    return 30;
}

// One start of the program with the renderer `backend` (QT_QUICK_BACKEND; empty for the program's own choice).
bool measure(const QString &origin, const QString &backend, int openings, Figures &figures)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(testOriginVariable), origin);
    if (!backend.isEmpty()) {
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), backend);
    }
    // A fresh watch per run, created before the program starts, so m_popover from an earlier run
    // cannot match and map events from this start are queued.
    PopoverWatch watch(popoverSize);
    if (!watch.usable()) {
        std::fprintf(stderr, "shell-bench: no X11 connection\n");
        return false;
    }
    // Started before the child is launched, so the start time includes starting the process.
    QElapsedTimer clock;
    clock.start();
    Child program(QStringLiteral(LUMORA_PROMPT_PATH), {}, environment);
    if (!program.waitForOutput("Lumora Prompt is running; press")) {
        std::fprintf(stderr, "shell-bench: the shortcuts were not registered\n%s\n", program.output().constData());
        return false;
    }
    figures.startToShortcutsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::optional<QRect> icon;
    // The icon is assigned inside the predicate, so on success it holds the last rectangle found
    // within 10 seconds.
    if (!program.waitForOutput("Auth event: initialSession") ||
        !waitUntil([&] { return (icon = watch.trayIcon()).has_value(); }, 10000)) {
        std::fprintf(stderr, "shell-bench: no icon in the tray\n%s\n", program.output().constData());
        return false;
    }
    // Lets start-up settle for 2 s before reading idle memory.
    pump(2000);
    const qint64 pid = program.pid();
    figures.idleMiB = mebibytes(procstats::residentKiB(pid));

    // Times from the click to the popover's map event; on a time-out the time is still stored but
    // the run fails.
    const auto open = [&](double &milliseconds) {
        clock.restart();
        watch.click(icon->center());
        const bool shown = watch.waitForPopover(true, 5000);
        milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        return shown;
    };
    // The same click toggles the popover off; the wait relies on the window recorded while
    // opening.
    const auto close = [&] {
        watch.click(icon->center());
        return watch.waitForPopover(false, 5000);
    };
    if (!open(figures.firstOpeningMs)) {
        std::fprintf(stderr, "shell-bench: the popover did not open\n%s\n", program.output().constData());
        return false;
    }
    pump(1000);
    if (!close()) {
        std::fprintf(stderr, "shell-bench: the popover did not close\n");
        return false;
    }
    // Waits 2 s after closing so the reading reflects idle memory after one opening.
    pump(2000);
    figures.afterOpeningMiB = mebibytes(procstats::residentKiB(pid));

    for (int opening = 0; opening < openings; ++opening) {
        double milliseconds = 0;
        if (!open(milliseconds)) {
            std::fprintf(stderr, "shell-bench: the popover did not open again\n");
            return false;
        }
        figures.openingsMs.push_back(milliseconds);
        // Pauses of 150 ms while open and while closed separate each cycle.
        pump(150);
        if (!close()) {
            std::fprintf(stderr, "shell-bench: the popover did not close again\n");
            return false;
        }
        pump(150);
    }
    pump(1000);
    // Per-thread counts after 1 s of settling, then the difference over the idle period counts the
    // wake-ups.
    const QHash<QString, qint64> before = procstats::contextSwitchesPerThread(pid);
    pump(idleSeconds * 1000);
    figures.idleWakeups = procstats::contextSwitchesSince(pid, before);
    return true;
}

void report(const char *renderer, const Figures &figures)
{
    const Summary openings = summarize(figures.openingsMs);
    std::printf("\n%s\n", renderer);
    std::printf("  start -> shortcuts registered: %.0f ms (goal <= %.0f ms: %s)\n", figures.startToShortcutsMs,
                startGoalMs, figures.startToShortcutsMs <= startGoalMs ? "met" : "NOT met");
    // The memory goal is judged on the reading after the first opening, not on the earlier one.
    std::printf("  resident memory idle: %.1f MiB before the popover, %.1f MiB after opening it once (goal <= %.0f "
                "MiB idle: %s)\n",
                figures.idleMiB, figures.afterOpeningMiB, memoryGoalMiB,
                figures.afterOpeningMiB <= memoryGoalMiB ? "met" : "NOT met");
    std::printf("  click -> popover on screen: first %.1f ms; later openings (%zu):\n", figures.firstOpeningMs,
                figures.openingsMs.size());
    std::printf("  %s\n  %s\n", tableHeader().c_str(), tableRow("click -> popover mapped", openings).c_str());
    std::printf("  goal <= %.0f ms after the first opening: median %s, p95 %s\n", openingGoalMs,
                openings.median <= openingGoalMs ? "met" : "NOT met",
                openings.p95 <= openingGoalMs ? "met" : "NOT met");
    std::printf("  idle wake-ups with the popover closed: %lld in %d s (goal: none)\n",
                static_cast<long long>(figures.idleWakeups), idleSeconds);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come first: when not yet inside the test session it replaces this process, so nothing
    // before it would persist.
    reexecInsideTestSession(argc, argv);
    const int openings = parseOpenings(argc, argv);
    QApplication app(argc, argv);

    // One signed-in account and server serve every renderer run.
    const BenchAccount account = startSignedInAccount("shell-bench", email, password);
    if (!account.server) {
        return 1;
    }
    const QString &origin = account.origin;
    // One tray for all runs, held until main returns.
    const std::unique_ptr<Child> tray = startXEmbedTray();

    struct Renderer
    {
        const char *name;
        QString backend;
    };
    // The first entry inserts no backend, leaving QT_QUICK_BACKEND as the session's environment
    // has it.
    const Renderer renderers[] = {
        {"The program's choice of renderer", QString()},
        {"Software renderer (QT_QUICK_BACKEND=software)", QStringLiteral("software")},
        {"OpenGL through Qt's RHI (QT_QUICK_BACKEND=rhi; Mesa llvmpipe here)", QStringLiteral("rhi")},
    };
    std::printf("Status icon and popover (Xvfb, XEmbed tray, %d later openings per renderer)\n", openings);
    for (const Renderer &renderer : renderers) {
        Figures figures;
        // The first failing run ends the benchmark with status 1; later renderers are not run.
        if (!measure(origin, renderer.backend, openings, figures)) {
            return 1;
        }
        report(renderer.name, figures);
        pump(1000);
    }
    return 0;
}

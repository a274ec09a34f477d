// Measures the popover's screens as a user meets them, signed in, in an XEmbed tray: the time from a click on a tab
// button to the first frame of its screen (the first visit and later ones), and the resident memory idle, after the
// first opening and after every screen (and the skill editor) has been shown.
//
// usage: popover-bench [--rounds N]   (N >= 5, default 20; runs inside tools/test-session on its own)
#include "benchaccount.h"
#include "child.h"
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

const QString email = QStringLiteral("popover-bench@example.com");
const QString password = QStringLiteral("popover-bench-password");
const QSize popoverSize(500, 520);
constexpr double memoryGoalMiB = 25;
// The navigation bar is 48 high; its tab strip holds five 36-wide buttons 4 apart, inside 4 of padding.
constexpr int barHeight = 48;
constexpr int stripWidth = 5 * 36 + 4 * 4 + 8;
// Where a screen's first frame shows: a band under the bar that differs between every two screens.
const QRect screenBand(0, barHeight + 4, 500, 150);
const char *const tabNames[] = {"Dashboard", "History", "Favorites", "Skills"};

double mebibytes(qint64 kib)
{
    return static_cast<double>(kib) / 1024.0;
}

double millisecondsOf(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

int parseRounds(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) {
            return std::max(5, std::atoi(argv[i + 1]));
        }
    }
    return 20;
}

// The left edge of the tab strip: the first pixel of the bar's top padding row (4 under the strip's top, below
// the logo's reach) that is not the bar's own background, less the corner's rounding there.
std::optional<int> stripLeft(PopoverWatch &watch)
{
    const int row = (barHeight - 36) / 2 + 2;
    const QByteArray line = watch.pixels(QRect(0, row, popoverSize.width(), 1));
    if (line.size() < popoverSize.width() * 4) {
        return std::nullopt;
    }
    const auto pixel = [&](int x) { return line.mid(x * 4, 3); };
    const QByteArray background = pixel(popoverSize.width() / 2 - stripWidth / 2 - 10);
    for (int x = 100; x < popoverSize.width() - stripWidth; ++x) {
        if (pixel(x) != background) {
            return x - 4;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    reexecInsideTestSession(argc, argv);
    const int rounds = parseRounds(argc, argv);
    QApplication app(argc, argv);

    const BenchAccount account = startSignedInAccount("popover-bench", email, password);
    if (!account.server) {
        return 1;
    }
    const QString &origin = account.origin;
    const std::unique_ptr<Child> tray = startXEmbedTray();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(testOriginVariable), origin);
    PopoverWatch watch(popoverSize);
    Child program(QStringLiteral(LUMORA_PROMPT_PATH), {}, environment);
    std::optional<QRect> icon;
    if (!program.waitForOutput("Auth event: initialSession") ||
        !waitUntil([&] { return (icon = watch.trayIcon()).has_value(); }, 10000)) {
        std::fprintf(stderr, "popover-bench: the program did not come up in the tray\n%s\n",
                     program.output().constData());
        return 1;
    }
    pump(2000);
    const qint64 pid = program.pid();
    const double idleMiB = mebibytes(procstats::residentKiB(pid));
    const procstats::ResidentParts idleParts = procstats::residentParts(pid);

    watch.click(icon->center());
    std::optional<QRect> frame;
    if (!watch.waitForPopover(true, 5000) ||
        !waitUntil([&] { return (frame = watch.popoverFrame()).has_value(); }, 2000)) {
        std::fprintf(stderr, "popover-bench: the popover did not open\n%s\n", program.output().constData());
        return 1;
    }
    pump(1500);
    const double openedMiB = mebibytes(procstats::residentKiB(pid));
    const std::optional<int> strip = stripLeft(watch);
    if (!strip) {
        std::fprintf(stderr, "popover-bench: the tab strip was not found\n");
        return 1;
    }

    // One click on the tab `index`; the milliseconds to the first changed frame of the screen band, or -1.
    const auto switchTo = [&](int index) {
        const QByteArray before = watch.pixels(screenBand);
        const QPoint button = frame->topLeft() + QPoint(*strip + 4 + 18 + index * 40, barHeight / 2);
        QElapsedTimer clock;
        clock.start();
        watch.click(button);
        while (clock.elapsed() < 3000) {
            if (watch.pixels(screenBand) != before) {
                return millisecondsOf(clock);
            }
        }
        return -1.0;
    };

    std::vector<double> firstVisits;
    std::vector<double> laterVisits;
    // The resident memory each screen's first visit added, in the order of the visits.
    std::vector<std::pair<int, double>> firstVisitGrowth;
    double beforeVisitMiB = openedMiB;
    for (int round = 0; round <= rounds; ++round) {
        for (int index : {1, 2, 3, 0}) {
            const double milliseconds = switchTo(index);
            if (milliseconds < 0) {
                std::fprintf(stderr, "popover-bench: the %s screen did not show\n", tabNames[index]);
                return 1;
            }
            (round == 0 ? firstVisits : laterVisits).push_back(milliseconds);
            pump(100);
            if (round == 0) {
                const double visitedMiB = mebibytes(procstats::residentKiB(pid));
                firstVisitGrowth.emplace_back(index, visitedMiB - beforeVisitMiB);
                beforeVisitMiB = visitedMiB;
            }
        }
    }
    pump(1500);
    const double everyScreenMiB = mebibytes(procstats::residentKiB(pid));
    const procstats::ResidentParts everyScreenParts = procstats::residentParts(pid);

    const Summary first = summarize(firstVisits);
    const Summary later = summarize(laterVisits);
    std::printf("Popover screens (Xvfb, XEmbed tray, signed in; %d rounds over History, Favorites, Skills, "
                "Dashboard)\n",
                rounds);
    std::printf("  %s\n  %s\n  %s\n", tableHeader().c_str(), tableRow("click tab -> first frame, first", first).c_str(),
                tableRow("click tab -> first frame, later", later).c_str());
    const double growth = everyScreenMiB - idleMiB;
    std::printf("  resident memory: %.1f MiB idle, %.1f MiB with the dashboard shown, %.1f MiB after every screen "
                "(%.1f MiB above idle; goal <= %.0f MiB: %s)\n",
                idleMiB, openedMiB, everyScreenMiB, growth, memoryGoalMiB, growth <= memoryGoalMiB ? "met" : "NOT met");
    std::printf("  growth above idle by kind: %.1f MiB anonymous, %.1f MiB mapped files, %.1f MiB shared memory\n",
                mebibytes(everyScreenParts.anonymousKiB - idleParts.anonymousKiB),
                mebibytes(everyScreenParts.fileKiB - idleParts.fileKiB),
                mebibytes(everyScreenParts.sharedKiB - idleParts.sharedKiB));
    std::printf("  growth: %.1f MiB at the first opening", openedMiB - idleMiB);
    for (const auto &[index, visitGrowth] : firstVisitGrowth) {
        std::printf(", %.1f MiB at the first visit of %s", visitGrowth, tabNames[index]);
    }
    std::printf("\n");
    return 0;
}

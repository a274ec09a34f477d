/*
 * Collects each log line's arrival times across runs and prints their median, p95 and count,
 * sorted by median.
 */
#include "phasetrace.h"

#include "stats.h"

#include <algorithm>
#include <cstdio>

void PhaseTrace::record(const QByteArray &line, double milliseconds)
{
    const QByteArray trimmed = line.trimmed();
    // Lines before the first startRun are dropped, and the set keeps only a line's first arrival
    // in each run, so a line logged twice in one run counts once.
    if (m_runs > 0 && !trimmed.isEmpty() && m_seenThisRun.insert(trimmed.toStdString()).second) {
        m_lines[trimmed.toStdString()].arrivals.push_back(milliseconds);
    }
}

void PhaseTrace::print() const
{
    std::vector<std::pair<Summary, std::string>> rows;
    for (const auto &[line, times] : m_lines) {
        rows.emplace_back(summarize(times.arrivals), line);
    }
    // Sorting by median lists the lines in the order a typical run reaches them.
    std::sort(rows.begin(), rows.end(),
              [](const auto &left, const auto &right) { return left.first.median < right.first.median; });
    std::printf("\nWhere the time goes: the program's log lines, arrival after the shortcut (ms), %d runs\n", m_runs);
    std::printf("%11s %11s %5s  %s\n", "median", "p95", "n", "line");
    for (const auto &[summary, line] : rows) {
        std::printf("%8.1f ms %8.1f ms %5zu  %s\n", summary.median, summary.p95, summary.count, line.c_str());
    }
}

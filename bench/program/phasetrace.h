#pragma once

#include <QByteArray>

#include <map>
#include <set>
#include <string>
#include <vector>

// Where the time of one improvement goes, as the program's own log tells it: each line the program prints during a
// run is stamped with its arrival time since the shortcut, and the table gives, per line, the median of those times
// over the runs (of its first arrival in each run). The lines carry no text of the user, so the same line recurs in
// every run.
class PhaseTrace
{
public:
    // A run begins: lines from now on belong to it.
    void startRun()
    {
        ++m_runs;
        m_seenThisRun.clear();
    }
    // `line` arrived `milliseconds` after the run's shortcut.
    void record(const QByteArray &line, double milliseconds);
    // The table, ordered by median arrival time.
    void print() const;

private:
    struct Times
    {
        std::vector<double> arrivals;
    };
    std::map<std::string, Times> m_lines;
    std::set<std::string> m_seenThisRun;
    int m_runs = 0;
};

#pragma once

#include <QHash>
#include <QString>

// What /proc tells about another process.
namespace procstats {

// Resident memory (VmRSS) in kibibytes, -1 when unreadable.
qint64 residentKiB(qint64 pid);

// Resident memory by kind, in kibibytes (each -1 when unreadable): anonymous pages (heap, stacks, pixel buffers),
// pages of mapped files (libraries, fonts) and shared memory (X shared-memory images).
struct ResidentParts
{
    qint64 anonymousKiB = -1;
    qint64 fileKiB = -1;
    qint64 sharedKiB = -1;
};
ResidentParts residentParts(qint64 pid);

// Voluntary plus involuntary context switches of each thread, by thread id: each one is a wake-up of that thread.
QHash<QString, qint64> contextSwitchesPerThread(qint64 pid);

// The context switches since `before` (from contextSwitchesPerThread) of the threads alive now; a thread started
// since counts whole. Threads that ended meanwhile are not counted (their totals are gone with them).
qint64 contextSwitchesSince(qint64 pid, const QHash<QString, qint64> &before);

// User plus system processor time of the whole process so far, in seconds; -1 when unreadable.
double cpuSeconds(qint64 pid);

} // namespace procstats

#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDeadlineTimer>

// What reading a pipe to its end gave.
struct PipeData
{
    enum class Status
    {
        Data,     // the writer closed the pipe; `data` holds everything it wrote
        TimedOut, // the writer had not closed the pipe by the deadline
        TooLarge, // the writer wrote more than the caller accepts
        Failed,   // the pipe could not be read
    };

    Status status = Status::Failed;
    QByteArray data;
};

// Reads `fd` until its writer closes it, on the main loop (a socket notifier wakes the read), so a writer that is
// slow or never writes costs the waiting task and not the program. Gives up at `deadline`, and as soon as more
// than `maxBytes` arrived. Takes `fd` over and closes it.
QCoro::Task<PipeData> readPipe(int fd, QDeadlineTimer deadline, qsizetype maxBytes);

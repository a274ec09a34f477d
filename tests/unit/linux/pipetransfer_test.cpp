// Data handed between clients through pipes on the main loop: whole however large, bounded in size and in time,
// and a reader that goes away costs the writer nothing.
#include "platform/linux/wayland/pipereader.h"
#include "platform/linux/wayland/pipewriter.h"
#include "support/eventpump.h"
#include "support/runtask.h"

#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct Pipe
{
    int read = -1;
    int write = -1;
};

Pipe makePipe()
{
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    return {ends[0], ends[1]};
}

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = char(i * 7 + i / 251);
    }
    return bytes;
}

TEST(PipeTransferTest, DataLargerThanThePipeArrivesWhole)
{
    // Several times a pipe's buffer, so both sides must wait for each other on the main loop.
    const QByteArray data = patterned(3 * 1024 * 1024 + 17);
    const Pipe pipe = makePipe();
    writePipeInBackground(pipe.write, data, 30.0);

    const PipeData got = runTask(readPipe(pipe.read, QDeadlineTimer(30000), 64 * 1024 * 1024));

    EXPECT_EQ(got.status, PipeData::Status::Data);
    EXPECT_EQ(got.data, data);
}

TEST(PipeTransferTest, MoreThanTheReaderAcceptsIsTooLarge)
{
    const Pipe pipe = makePipe();
    writePipeInBackground(pipe.write, patterned(200 * 1024), 30.0);

    const PipeData got = runTask(readPipe(pipe.read, QDeadlineTimer(30000), 100 * 1024));

    EXPECT_EQ(got.status, PipeData::Status::TooLarge);
}

TEST(PipeTransferTest, AWriterThatNeverClosesTimesOutWhileTheLoopRuns)
{
    const Pipe pipe = makePipe();
    ASSERT_EQ(::write(pipe.write, "partial", 7), 7);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);

    const PipeData got = runTask(readPipe(pipe.read, QDeadlineTimer(300), 1024));

    EXPECT_EQ(got.status, PipeData::Status::TimedOut);
    EXPECT_GT(ticks, 0) << "the main loop stood still during the read";
    ::close(pipe.write);
}

TEST(PipeTransferTest, AReaderThatLeftEndsTheWriteWithoutHarm)
{
    const Pipe pipe = makePipe();
    ::close(pipe.read);
    writePipeInBackground(pipe.write, patterned(1024), 30.0);

    // The write fails with a broken pipe (which would end the process as a signal) and the writer closes its end.
    EXPECT_TRUE(pumpEventsUntil([&pipe] { return !isOpen(pipe.write); }));
}

TEST(PipeTransferTest, AnInvalidPipeGivesNothing)
{
    EXPECT_EQ(runTask(readPipe(-1, QDeadlineTimer(1000), 1024)).status, PipeData::Status::Failed);
}

} // namespace

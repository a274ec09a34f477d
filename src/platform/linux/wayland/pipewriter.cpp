/*
 * Pushes a byte buffer into a non-blocking pipe in pieces as the main loop reports it writable, so
 * the caller returns at once. Each call creates a self-owned PipeWrite that writes until
 * everything is taken, the reader is gone, or the time limit passes. Any of these calls `stop`,
 * which schedules deletion, and the destructor closes the descriptor.
 */
#include "platform/linux/wayland/pipewriter.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// write(2) that reports a reader which closed its end as EPIPE without the process-killing SIGPIPE: the signal is
// blocked for this thread during the call and a pending one is taken back before it is unblocked.
ssize_t writeWithoutBrokenPipeSignal(int fd, const char *bytes, std::size_t size)
{
    sigset_t brokenPipe;
    sigset_t previous;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    const ssize_t written = ::write(fd, bytes, size);
    // errno is saved because the signal calls below may overwrite it before the caller reads it.
    const int error = errno;
    if (written < 0 && error == EPIPE) {
        const timespec noWait{};
        // A zero timeout takes back the SIGPIPE this write left pending, so restoring the mask
        // does not deliver it.
        sigtimedwait(&brokenPipe, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

// One write in progress; deletes itself when done.
class PipeWrite : public QObject
{
public:
    PipeWrite(int fd, QByteArray data, double limitSeconds)
        : m_fd(fd)
        , m_data(std::move(data))
        , m_notifier(fd, QSocketNotifier::Write)
    {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        connect(&m_notifier, &QSocketNotifier::activated, this, &PipeWrite::writeSome);
        // For example, 2.5 seconds becomes a 2500 ms single shot. It is tied to `this`, so it does
        // not fire once the object is gone.
        QTimer::singleShot(std::chrono::milliseconds(qint64(limitSeconds * 1000)), this, &PipeWrite::stop);
    }

    ~PipeWrite() override { ::close(m_fd); }
    PipeWrite(const PipeWrite &) = delete;
    PipeWrite &operator=(const PipeWrite &) = delete;

private:
    void writeSome()
    {
        while (m_written < m_data.size()) {
            const ssize_t written = writeWithoutBrokenPipeSignal(m_fd, m_data.constData() + m_written,
                                                                 std::size_t(m_data.size() - m_written));
            if (written > 0) {
                m_written += written;
            } else if (written < 0 && errno == EINTR) {
                continue;
            } else if (written < 0 && errno == EAGAIN) {
                // The pipe is full: the notifier's next activation goes on from m_written.
                return;
            } else {
                // A zero-byte write or any other error, EPIPE included, ends the write.
                break;
            }
        }
        stop();
    }

    void stop()
    {
        m_notifier.setEnabled(false);
        deleteLater();
    }

    int m_fd;
    QByteArray m_data;
    qsizetype m_written = 0;
    QSocketNotifier m_notifier;
};

} // namespace

void writePipeInBackground(int fd, QByteArray data, double limitSeconds)
{
    if (fd < 0) {
        return;
    }
    new PipeWrite(fd, std::move(data), limitSeconds);
}

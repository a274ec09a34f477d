#include "platform/linux/wayland/pipereader.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <coroutine>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Collects what arrives on the pipe while the reading task is suspended, and resumes it once the pipe is done.
class PipeDrain
{
public:
    PipeDrain(int fd, QDeadlineTimer deadline, qsizetype maxBytes)
        : m_fd(fd)
        , m_maxBytes(maxBytes)
        , m_notifier(fd, QSocketNotifier::Read)
    {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_notifier.setEnabled(false);
        m_timer.setSingleShot(true);
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &m_notifier, [this] { readAvailable(); });
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { finish(PipeData::Status::TimedOut); });
        m_timer.setInterval(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
    }

    ~PipeDrain() { ::close(m_fd); }
    PipeDrain(const PipeDrain &) = delete;
    PipeDrain &operator=(const PipeDrain &) = delete;

    // Awaiting it suspends the task until the pipe is done, then gives what was read.
    struct Awaiter
    {
        PipeDrain &drain;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { drain.start(waiting); }
        PipeData await_resume() { return {drain.m_status, std::move(drain.m_data)}; }
    };

    Awaiter finished() { return {*this}; }

private:
    void start(std::coroutine_handle<> waiting)
    {
        m_waiting = waiting;
        m_notifier.setEnabled(true);
        m_timer.start();
    }

    void readAvailable()
    {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0) {
                if (m_data.size() + got > m_maxBytes) {
                    finish(PipeData::Status::TooLarge);
                    return;
                }
                m_data.append(buffer, got);
                continue;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got == 0) {
                finish(PipeData::Status::Data);
            } else if (errno != EAGAIN) {
                finish(PipeData::Status::Failed);
            }
            return;
        }
    }

    // Resumes the task on a later turn of the loop: it destroys this drain, which must not happen inside the
    // notifier's or the timer's own signal.
    void finish(PipeData::Status status)
    {
        if (!m_waiting) {
            return;
        }
        m_status = status;
        m_notifier.setEnabled(false);
        m_timer.stop();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiting = std::exchange(m_waiting, {})] { waiting.resume(); },
            Qt::QueuedConnection);
    }

    int m_fd;
    qsizetype m_maxBytes;
    QSocketNotifier m_notifier;
    QTimer m_timer;
    std::coroutine_handle<> m_waiting;
    PipeData::Status m_status = PipeData::Status::Failed;
    QByteArray m_data;
};

} // namespace

QCoro::Task<PipeData> readPipe(int fd, QDeadlineTimer deadline, qsizetype maxBytes)
{
    if (fd < 0) {
        co_return PipeData{};
    }
    PipeDrain drain(fd, deadline, maxBytes);
    co_return co_await drain.finished();
}

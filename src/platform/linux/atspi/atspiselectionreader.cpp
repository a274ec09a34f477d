/*
 * Reads the focused element's selection by handing the blocking AT-SPI lookup to the worker thread
 * and racing it against a main-thread timer. Both sides hold one PendingRead through a shared_ptr,
 * so whichever settles first completes the future and the later call does nothing. The shared
 * ownership also keeps the PendingRead alive for a worker that answers after the coroutine has
 * already returned.
 */
#include "platform/linux/atspi/atspiselectionreader.h"

#include "platform/linux/atspi/atspifocusedselection.h"
#include "platform/linux/atspi/atspiworker.h"
#include "platform/linux/atspi/mainloopwithoutglib.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

// One read, settled by whichever comes first: the worker's answer or the main thread's deadline.
class PendingRead
{
public:
    PendingRead() { m_promise.start(); }

    QFuture<SelectionRead> future() { return m_promise.future(); }

    // Called both on the worker thread and by the main thread's timer; the mutex and flag make the
    // first result the only one the future ever gets.
    void settle(SelectionRead read)
    {
        const std::lock_guard lock(m_mutex);
        if (m_settled) {
            return;
        }
        m_settled = true;
        m_promise.addResult(std::move(read));
        m_promise.finish();
    }

private:
    std::mutex m_mutex;
    bool m_settled = false;
    QPromise<SelectionRead> m_promise;
};

} // namespace

AtspiSelectionReader::AtspiSelectionReader(double answerLimitSeconds)
    : m_answerLimitSeconds(answerLimitSeconds)
{}

void AtspiSelectionReader::connectInBackground()
{
    if (!MainLoopWithoutGlib::mainLoopRunsGlib()) {
        AtspiWorker::instance().submit([] { connectAtspiOnAtspiThread(); });
    }
}

QCoro::Task<SelectionRead> AtspiSelectionReader::read(std::optional<qint64> processId)
{
    if (MainLoopWithoutGlib::mainLoopRunsGlib()) {
        co_return SelectionRead::failed(SelectionRead::Outcome::NoFocusedElement,
                                        "accessibility bus not used beside a GLib main loop");
    }
    auto pending = std::make_shared<PendingRead>();
    QFuture<SelectionRead> answer = pending->future();
    // Submission fails while an earlier job still waits behind a stuck one; no timer is started in
    // that case.
    if (!AtspiWorker::instance().submit(
            [pending, processId] { pending->settle(readFocusedSelectionOnAtspiThread(processId)); })) {
        co_return SelectionRead::failed(SelectionRead::Outcome::NoFocusedElement, "accessibility bus busy");
    }
    // The limit turns seconds into milliseconds: the default 0.5 gives a 500 ms timer.
    QTimer::singleShot(int(std::lround(m_answerLimitSeconds * 1000)), [pending] {
        pending->settle(
            SelectionRead::failed(SelectionRead::Outcome::NoFocusedElement, "accessibility bus did not answer"));
    });
    const SelectionRead read = co_await std::move(answer);
    co_return read;
}

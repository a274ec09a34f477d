/*
 * Runs jobs one at a time on a detached thread. submit parks at most one waiting job in m_job
 * under the mutex and wakes the thread. The thread empties the slot before running the job, so the
 * next job can wait while one runs.
 */
#include "platform/linux/atspi/atspiworker.h"

#include <glib.h>
#include <thread>

AtspiWorker &AtspiWorker::instance()
{
    // Deliberately leaked: the detached thread may still use it while the process exits.
    static auto *worker = new AtspiWorker;
    return *worker;
}

AtspiWorker::AtspiWorker()
{
    std::thread([this] { run(); }).detach();
}

bool AtspiWorker::submit(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_job) {
            return false;
        }
        m_job = std::move(job);
    }
    m_wake.notify_one();
    return true;
}

void AtspiWorker::run()
{
    // The thread's own context, made its default, is what libatspi gets to dispatch on.
    GMainContext *context = g_main_context_new();
    g_main_context_push_thread_default(context);
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_job.has_value(); });
            job = std::move(*m_job);
            m_job.reset();
        }
        job();
    }
}

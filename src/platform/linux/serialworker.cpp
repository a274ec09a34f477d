/*
 * Queues jobs under one mutex and runs them in posting order on a detached thread, which post
 * starts only when none is running. drain clears m_running under the same lock once the queue is
 * empty, so a job posted after that starts a new thread.
 */
#include "platform/linux/serialworker.h"

#include <thread>

std::shared_ptr<SerialWorker> SerialWorker::create()
{
    return std::shared_ptr<SerialWorker>(new SerialWorker);
}

void SerialWorker::post(Job job)
{
    const std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    if (!m_running) {
        m_running = true;
        std::thread([self = shared_from_this()] { self->drain(); }).detach();
    }
}

void SerialWorker::drain()
{
    for (;;) {
        Job job;
        {
            const std::lock_guard lock(m_mutex);
            if (m_jobs.empty()) {
                m_running = false;
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

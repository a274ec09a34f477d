/*
 * Runs the task on its own thread once per interval until the destructor sets m_stopping and wakes
 * it. The thread starts in the initializer list, so the mutex, condition variable and flag must be
 * declared before m_thread.
 */
#include "app/periodictask.h"

namespace wordloom {

PeriodicTask::PeriodicTask(std::chrono::seconds interval, std::function<void()> task)
    : m_thread([this, interval, task = std::move(task)] {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, interval, [this] { return m_stopping; })) {
            lock.unlock();
            task();
            lock.lock();
        }
    })
{}

PeriodicTask::~PeriodicTask()
{
    {
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

} // namespace wordloom

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Runs jobs one at a time, in the order they were posted, on a thread of its own that exists only while there is
// work. The thread is detached: a job that blocks must not hold up the program, not even at exit. Share it through
// std::shared_ptr; the running thread keeps it alive.
class SerialWorker : public std::enable_shared_from_this<SerialWorker>
{
public:
    using Job = std::function<void()>;

    static std::shared_ptr<SerialWorker> create();

    void post(Job job);

private:
    SerialWorker() = default;
    void drain();

    std::mutex m_mutex;
    std::deque<Job> m_jobs;
    bool m_running = false;
};

#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace wordloom {

// Runs a task on its own thread every `interval` until destroyed.
class PeriodicTask
{
public:
    PeriodicTask(std::chrono::seconds interval, std::function<void()> task);
    ~PeriodicTask();
    PeriodicTask(const PeriodicTask &) = delete;
    PeriodicTask &operator=(const PeriodicTask &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace wordloom

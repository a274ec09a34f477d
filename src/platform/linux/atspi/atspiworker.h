#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// The one thread of the process that talks to the accessibility bus. libatspi is not thread-safe and its calls
// block, so every call goes through this thread, one job at a time, with a GLib main context of its own: the bus
// connection is dispatched there and never by the main thread's event loop.
class AtspiWorker
{
public:
    // The process's worker; its thread starts on first use and is never joined (a call stuck on a silent bus must
    // not hold up the exit).
    static AtspiWorker &instance();

    // Queues `job` to run after the running one; false, and `job` is dropped, while another job is queued already
    // (the running one is stuck).
    bool submit(std::function<void()> job);

private:
    AtspiWorker();
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::function<void()>> m_job;
};

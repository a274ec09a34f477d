#pragma once

#include "fakes/fakehttptransport.h"

#include <coroutine>
#include <vector>

// A scripted transport whose answers can be held back: while `hold` is set a request waits until `release()`,
// so a screen can be seen while its request is on the way.
class HeldHttpTransport : public HttpTransport
{
public:
    FakeHttpTransport script;
    bool hold = false;

    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        if (hold) {
            co_await Waiting{this};
        }
        QCoro::Task<HttpResponse> answering = script.send(std::move(request));
        co_return co_await std::move(answering);
    }

    // Lets every held request go on to its scripted answer.
    void release()
    {
        hold = false;
        for (std::coroutine_handle<> waiting : std::exchange(m_waiting, {})) {
            waiting.resume();
        }
    }

private:
    struct Waiting
    {
        HeldHttpTransport *transport;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { transport->m_waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };

    std::vector<std::coroutine_handle<>> m_waiting;
};

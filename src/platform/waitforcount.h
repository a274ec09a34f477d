#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <tuple>

// Waits until `counter()` has moved past `count`, waking on `signal` of `sender`; false when `timeoutSeconds`
// passed first. The counters of the pasteboards (changes, fetches) are waited for this way.
template <typename Sender, typename Counter>
QCoro::Task<bool> waitForCount(Sender *sender, void (Sender::*signal)(), Counter counter, qint64 count,
                               double timeoutSeconds)
{
    const QDeadlineTimer deadline(std::chrono::milliseconds(qint64(std::max(timeoutSeconds, 0.0) * 1000.0)));
    while (counter() <= count) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            co_return false;
        }
        QCoro::Task<std::optional<std::tuple<>>> moved = qCoro(sender, signal, std::chrono::milliseconds(left));
        co_await std::move(moved);
    }
    co_return true;
}

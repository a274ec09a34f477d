#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// Spins the event loop until `done` holds or `timeoutMs` passed; the last value of `done`.
template <typename Predicate>
bool pumpEventsUntil(Predicate done, int timeoutMs = 5000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

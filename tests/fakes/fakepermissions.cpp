/*
 * Answers the accessibility calls from the public fields, counting state requests and delaying the
 * answer on the scheduler's clock.
 */
#include "fakes/fakepermissions.h"

#include "runtime/scheduler.h"

QCoro::Task<AccessibilitySwitchState> FakeAccessibilitySwitch::state()
{
    ++stateRequests;
    if (answerDelay > 0) {
        QCoro::Task<> waiting = m_scheduler.sleep(answerDelay);
        co_await std::move(waiting);
    }
    co_return current;
}

QCoro::Task<bool> FakeAccessibilitySwitch::enable()
{
    // Enabling needs both enableWorks and an answering service.
    if (enableWorks && current.answers) {
        current.enabled = true;
    }
    co_return current.enabled;
}

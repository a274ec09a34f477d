/*
 * Holds the shared state of one keychain read: a promise settled at most once, the current phase
 * with the time it began, and a GIO cancellable. Everything but the cancellable is read and
 * written under the mutex, so settling, querying and abandoning may come from different threads.
 */
#include "platform/linux/secretservicecall.h"

#include <gio/gio.h>

SecretServiceCall::SecretServiceCall()
    : m_phaseStart(std::chrono::steady_clock::now())
    , m_cancellable(g_cancellable_new())
{
    // Started at once, so the future handed out by answer() counts as running until settle()
    // finishes it.
    m_promise.start();
}

SecretServiceCall::~SecretServiceCall()
{
    g_object_unref(m_cancellable);
}

QFuture<Keychain::ReadResult> SecretServiceCall::answer()
{
    return m_promise.future();
}

void SecretServiceCall::enterPhase(Phase phase)
{
    const std::lock_guard lock(m_mutex);
    m_phase = phase;
    m_phaseStart = std::chrono::steady_clock::now();
}

bool SecretServiceCall::settle(Keychain::ReadResult result)
{
    // Only the first settle delivers a result and finishes the promise; any later one returns
    // false.
    const std::lock_guard lock(m_mutex);
    if (m_settled) {
        return false;
    }
    m_settled = true;
    m_promise.addResult(std::move(result));
    m_promise.finish();
    return true;
}

bool SecretServiceCall::isSettled() const
{
    const std::lock_guard lock(m_mutex);
    return m_settled;
}

SecretServiceCall::Phase SecretServiceCall::phase() const
{
    const std::lock_guard lock(m_mutex);
    return m_phase;
}

std::chrono::steady_clock::duration SecretServiceCall::timeInPhase() const
{
    const std::lock_guard lock(m_mutex);
    return std::chrono::steady_clock::now() - m_phaseStart;
}

void SecretServiceCall::abandon(int status)
{
    // Cancels pending work through the cancellable only when this call settled it, so a call that
    // was already answered is left as it is.
    if (settle(Keychain::ReadResult{.status = status})) {
        g_cancellable_cancel(m_cancellable);
    }
}

/*
 * Counts each key's requests in the current minute and refuses them once the count passes the
 * given limit.
 */
#include "auth/ratelimiter.h"

namespace wordloom {

bool RateLimiter::allow(const std::string &key, int perMinute)
{
    const std::int64_t window = m_clock.nowSeconds() / 60;
    std::lock_guard guard(m_mutex);
    if (window != m_window) {
        m_counts.clear();
        m_window = window;
    }
    return ++m_counts[key] <= perMinute;
}

} // namespace wordloom

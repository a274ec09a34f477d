#pragma once

#include "core/clock.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace wordloom {

// Counts requests per key (a route with a client address or an e-mail address) in one-minute windows. Memory is
// bounded by the requests of one minute: the counts start over with every window.
class RateLimiter
{
public:
    explicit RateLimiter(const Clock &clock)
        : m_clock(clock)
    {}

    // Counts the request; false when the key has had more than `perMinute` in the current window.
    bool allow(const std::string &key, int perMinute);

private:
    const Clock &m_clock;
    std::mutex m_mutex;
    std::int64_t m_window = -1;
    std::unordered_map<std::string, int> m_counts;
};

} // namespace wordloom

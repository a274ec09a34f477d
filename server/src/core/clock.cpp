/*
 * Gives the adjustable server time: the frozen or real wall time in microseconds plus an offset,
 * in seconds or as UTC text.
 */
#include "core/clock.h"

#include <ctime>

namespace wordloom {

std::int64_t Clock::wallMicros()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
}

std::int64_t Clock::nowMicros() const
{
    const std::int64_t frozen = m_frozenMicros.load();
    // Any negative frozen value means running. The offset is added either way, so advance() still
    // moves a frozen clock.
    return (frozen >= 0 ? frozen : wallMicros()) + m_offsetMicros.load();
}

std::int64_t Clock::nowSeconds() const
{
    return nowMicros() / 1'000'000;
}

std::string Clock::nowIso() const
{
    return isoFromMicros(nowMicros());
}

std::string Clock::isoFromMicros(std::int64_t micros)
{
    const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &parts);
    char result[64];
    // For example, 1'500'000 micros gives "1970-01-01T00:00:01.500000Z".
    std::snprintf(result, sizeof result, "%s.%06lldZ", buffer, static_cast<long long>(micros % 1'000'000));
    return result;
}

} // namespace wordloom

#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace wordloom {

// Argon2id password hashes (libsodium's self-describing string form). Each hash or verification takes 64 MiB of
// memory, so only a few run at a time; the others wait for a turn.
class PasswordHasher
{
public:
    static constexpr int kMaxConcurrent = 2;

    PasswordHasher();

    std::string hash(std::string_view password) const;
    // Without a stored hash (unknown account, provider-only account) the password is checked against a hash of a
    // random password and false returned, so the answer takes as long either way.
    bool verify(const std::optional<std::string> &storedHash, std::string_view password) const;
    // The most hashes and verifications that have run at the same time.
    int peakConcurrency() const { return m_peak; }

private:
    // Holds one of the limited turns while alive.
    class Turn
    {
    public:
        explicit Turn(const PasswordHasher &hasher);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        const PasswordHasher &m_hasher;
    };

    const std::string &dummyHash() const;

    mutable std::counting_semaphore<kMaxConcurrent> m_turns{kMaxConcurrent};
    mutable std::atomic<int> m_running = 0;
    mutable std::atomic<int> m_peak = 0;
    mutable std::once_flag m_dummyOnce;
    mutable std::string m_dummyHash;
};

} // namespace wordloom

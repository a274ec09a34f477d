/*
 * Hashes and checks passwords as libsodium Argon2id strings. Every call holds a Turn, which takes
 * a semaphore slot so that at most kMaxConcurrent run at once. Each Turn also counts the calls
 * running and records the highest count seen.
 */
#include "core/passwordhasher.h"

#include "core/crypto.h"

#include <sodium.h>
#include <stdexcept>

namespace wordloom {

PasswordHasher::Turn::Turn(const PasswordHasher &hasher)
    : m_hasher(hasher)
{
    m_hasher.m_turns.acquire();
    const int running = ++m_hasher.m_running;
    int peak = m_hasher.m_peak;
    // Only ever raises m_peak. When compare_exchange_weak fails it reloads peak, and the loop ends
    // once another thread has stored a value at least as high as running.
    while (running > peak && !m_hasher.m_peak.compare_exchange_weak(peak, running)) {
    }
}

PasswordHasher::Turn::~Turn()
{
    --m_hasher.m_running;
    m_hasher.m_turns.release();
}

PasswordHasher::PasswordHasher()
{
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialise");
    }
}

std::string PasswordHasher::hash(std::string_view password) const
{
    const Turn turn(*this);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

const std::string &PasswordHasher::dummyHash() const
{
    // Built once, when first needed. It is fetched before verify takes its own Turn, because
    // building it takes a turn of its own through hash().
    std::call_once(m_dummyOnce, [this] { m_dummyHash = hash(crypto::randomToken(24)); });
    return m_dummyHash;
}

bool PasswordHasher::verify(const std::optional<std::string> &storedHash, std::string_view password) const
{
    const std::string &against = storedHash ? *storedHash : dummyHash();
    const Turn turn(*this);
    const bool matches = crypto_pwhash_str_verify(against.c_str(), password.data(), password.size()) == 0;
    // Without a stored hash the answer is false even though the dummy check ran.
    return matches && storedHash.has_value();
}

} // namespace wordloom

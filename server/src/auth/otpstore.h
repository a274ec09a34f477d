#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace wordloom {

// How long an e-mailed code stays valid.
inline constexpr std::int64_t kCodeLifetimeSeconds = 3600;
// How often an address may be sent a message.
inline constexpr std::int64_t kSendIntervalSeconds = 60;

struct ServerContext;
struct UserRecord;

// E-mailed one-time codes and the development mailbox that stands in for sending them.
// A code is stored only as token_hash = hex(SHA-224(email + code)); the mailbox keeps the message as it would have
// been sent, for local use and tests.
class OtpStore
{
public:
    struct Consumed
    {
        std::string userId;
        std::string kind;
        std::optional<std::string> flowId;
    };

    explicit OtpStore(ServerContext &context)
        : m_context(context)
    {}

    // Takes the address's turn to be sent a message: AuthError 429 when it had one less than the send interval ago.
    // Called for addresses without an account too, so the answer does not tell whether one exists.
    void claimSendSlot(const std::string &email);
    // Issues a new code of `kind` (signup, magiclink, recovery), replacing older ones of that kind, and records the
    // message with its code and verification link in the mailbox.
    void send(const UserRecord &user, const std::string &kind, const std::string &redirectTo,
              const std::optional<std::string> &flowId);
    // Consumes an unexpired code of one of `kinds` for the e-mail address. A wrong code counts against every code
    // pending for the address; after five wrong ones they are void.
    std::optional<Consumed> consumeCode(const std::string &email, const std::string &code,
                                        const std::vector<std::string> &kinds);
    // Consumes an unexpired code by its token hash (with or without the "pkce_" prefix).
    std::optional<Consumed> consumeHash(const std::string &tokenHash, const std::vector<std::string> &kinds);
    void removeAllOfUser(const std::string &userId);
    nlohmann::json mailboxFor(const std::string &email);

private:
    void countWrongCode(const std::string &email);
    std::optional<Consumed> consume(const std::string &tokenHash, const std::vector<std::string> &kinds);

    ServerContext &m_context;
};

} // namespace wordloom

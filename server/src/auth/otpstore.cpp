/*
 * Issues, records and redeems e-mailed one-time codes kept in the database. A code is never stored
 * as such: one_time_tokens holds the hex SHA-224 of address plus code, and a redeemed or expired
 * row is deleted. send writes the token row, the mailbox entry and the send log in one
 * transaction, while claimSendSlot is the separate rate gate that routes call first. Codes typed
 * by a user go through consumeCode, which also counts failures. Hashes from links go through
 * consumeHash, which strips the PKCE marker. Both end in consume.
 */
#include "auth/otpstore.h"

#include "app/servercontext.h"
#include "auth/autherror.h"
#include "auth/userstore.h"
#include "core/crypto.h"
#include "core/textutil.h"

namespace wordloom {

namespace {

// Misses are counted on every pending code of the address, and the fifth one deletes them.
constexpr std::int64_t kMaxWrongCodes = 5;
constexpr const char *kPkcePrefix = "pkce_";

// Subject stored with the mailbox entry. Any kind other than signup and recovery, such as
// magiclink, gets the sign-in subject.
std::string subjectFor(const std::string &kind)
{
    if (kind == "signup") {
        return "Confirm your signup";
    }
    if (kind == "recovery") {
        return "Reset your password";
    }
    return "Your sign-in code";
}

} // namespace

void OtpStore::claimSendSlot(const std::string &email)
{
    Transaction transaction(m_context.db);
    auto statement = m_context.db.prepare("SELECT sent_epoch FROM send_log WHERE email = ?");
    statement.bind(email);
    const std::int64_t now = m_context.clock.nowSeconds();
    if (statement.step()) {
        // Worked example: last send at 1000 and now 1045 gives elapsed 45 < 60, so the 429 says
        // "after 15 seconds". At 1060 the slot is free again.
        const std::int64_t elapsed = now - statement.integer(0);
        if (elapsed < kSendIntervalSeconds) {
            throw AuthError(429, "over_email_send_rate_limit",
                            "For security purposes, you can only request this after " +
                                std::to_string(kSendIntervalSeconds - elapsed) + " seconds.");
        }
    }
    // Recorded for addresses without an account too, so their next request within the interval
    // also gets 429.
    m_context.db.prepare("INSERT OR REPLACE INTO send_log (email, sent_epoch) VALUES (?, ?)").bind(email, now).run();
    transaction.commit();
}

void OtpStore::send(const UserRecord &user, const std::string &kind, const std::string &redirectTo,
                    const std::optional<std::string> &flowId)
{
    const std::string code = crypto::randomDigits(m_context.config.otpLength);
    const std::string tokenHash = crypto::hex(crypto::sha224(user.email + code));
    // A flow id marks the link token with "pkce_", which consumeHash strips again. The stored
    // token_hash is always the bare hash.
    const std::string linkToken = flowId ? kPkcePrefix + tokenHash : tokenHash;
    const std::string linkType = kind == "magiclink" ? "magiclink" : kind;
    const std::string link = m_context.publicUrl + "/auth/v1/verify?token=" + linkToken + "&type=" + linkType +
                             "&redirect_to=" + text::urlEncode(redirectTo);
    Transaction transaction(m_context.db);
    // Earlier codes of this kind are removed first, which leaves at most one pending code per user
    // and kind, so only the latest mail works.
    m_context.db.prepare("DELETE FROM one_time_tokens WHERE user_id = ? AND kind = ?").bind(user.id, kind).run();
    m_context.db
        .prepare("INSERT INTO one_time_tokens (user_id, kind, token_hash, flow_id, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(user.id, kind, tokenHash, flowId, m_context.clock.nowSeconds())
        .run();
    // The mailbox keeps the code in clear and the link token exactly as the user would receive
    // them.
    m_context.db
        .prepare("INSERT INTO mailbox (email, kind, subject, code, token_hash, link, redirect_to, sent_at, "
                 "sent_epoch) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(user.email, kind, subjectFor(kind), code, linkToken, link, redirectTo, m_context.clock.nowIso(),
              m_context.clock.nowSeconds())
        .run();
    // The send time is written again here, so the send interval counts from the actual send and
    // not only from the claimed slot.
    m_context.db.prepare("INSERT OR REPLACE INTO send_log (email, sent_epoch) VALUES (?, ?)")
        .bind(user.email, m_context.clock.nowSeconds())
        .run();
    transaction.commit();
}

std::optional<OtpStore::Consumed> OtpStore::consumeCode(const std::string &email, const std::string &code,
                                                        const std::vector<std::string> &kinds)
{
    // Hashing address plus code reproduces the stored token_hash. For example, the same code sent
    // to two addresses yields two different hashes.
    auto consumed = consume(crypto::hex(crypto::sha224(email + code)), kinds);
    if (!consumed) {
        // Any miss counts, including a correct code that had expired, because consume reports both
        // as empty.
        countWrongCode(email);
    }
    return consumed;
}

void OtpStore::countWrongCode(const std::string &email)
{
    Transaction transaction(m_context.db);
    // The subquery maps the address to its user. An address without an account matches no rows, so
    // nothing is counted.
    constexpr const char *kOfAddress = " WHERE user_id = (SELECT id FROM users WHERE email = ?)";
    m_context.db.prepare(std::string("UPDATE one_time_tokens SET failed_attempts = failed_attempts + 1") + kOfAddress)
        .bind(email)
        .run();
    // Done in the same transaction as the increment: a code at 4 misses reaches 5 on the next one
    // and is deleted.
    m_context.db.prepare(std::string("DELETE FROM one_time_tokens") + kOfAddress + " AND failed_attempts >= ?")
        .bind(email, kMaxWrongCodes)
        .run();
    transaction.commit();
}

std::optional<OtpStore::Consumed> OtpStore::consumeHash(const std::string &tokenHash,
                                                        const std::vector<std::string> &kinds)
{
    // 5 is the length of "pkce_", so "pkce_ab12" becomes "ab12".
    const std::string bare = tokenHash.starts_with(kPkcePrefix) ? tokenHash.substr(5) : tokenHash;
    return consume(bare, kinds);
}

std::optional<OtpStore::Consumed> OtpStore::consume(const std::string &tokenHash, const std::vector<std::string> &kinds)
{
    Transaction transaction(m_context.db);
    // Kinds are tried in the given order, so "email" prefers a sign-up confirmation over a sign-in code.
    for (const auto &kind : kinds) {
        auto statement = m_context.db.prepare(
            "SELECT id, user_id, flow_id, created_at FROM one_time_tokens WHERE token_hash = ? AND kind = ?");
        statement.bind(tokenHash, kind);
        if (!statement.step()) {
            continue;
        }
        const std::int64_t id = statement.integer(0);
        Consumed consumed{statement.text(1), kind, statement.optionalText(2)};
        // Worked example: a code created at 1000 is still accepted at 4600 (3600 elapsed, not more
        // than the lifetime) and refused at 4601.
        const bool expired = m_context.clock.nowSeconds() - statement.integer(3) > kCodeLifetimeSeconds;
        // The row is deleted and committed before expiry is checked, so an expired code is used up
        // as well and cannot be tried again.
        m_context.db.prepare("DELETE FROM one_time_tokens WHERE id = ?").bind(id).run();
        transaction.commit();
        if (expired) {
            return std::nullopt;
        }
        return consumed;
    }
    // Also reached when kinds is empty.
    return std::nullopt;
}

void OtpStore::removeAllOfUser(const std::string &userId)
{
    // Takes the database lock for this single statement rather than opening a transaction.
    auto lock = m_context.db.lock();
    m_context.db.prepare("DELETE FROM one_time_tokens WHERE user_id = ?").bind(userId).run();
}

nlohmann::json OtpStore::mailboxFor(const std::string &email)
{
    auto lock = m_context.db.lock();
    auto statement = m_context.db.prepare("SELECT kind, subject, code, token_hash, link, redirect_to, sent_at FROM "
                                          "mailbox WHERE email = ? ORDER BY id");
    statement.bind(email);
    nlohmann::json messages = nlohmann::json::array();
    // Messages come out in insertion order by id, oldest first, each with its code in clear.
    while (statement.step()) {
        messages.push_back({{"to", email},
                            {"type", statement.text(0)},
                            {"subject", statement.text(1)},
                            {"code", statement.text(2)},
                            {"token_hash", statement.text(3)},
                            {"link", statement.text(4)},
                            {"redirect_to", statement.text(5)},
                            {"sent_at", statement.text(6)}});
    }
    return {{"email", email}, {"messages", messages}};
}

} // namespace wordloom

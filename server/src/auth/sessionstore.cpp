/*
 * Keeps sessions and their chain of refresh tokens in the database, storing only hex SHA-256
 * digests of the tokens. create opens a session with a random first token. rotate revokes the
 * presented token and issues its child, whose value is a keyed digest of the parent's hash, so
 * currentToken can derive it again for a repeated request within the grace interval. Reuse outside
 * that interval deletes the session. Creation and rotation run inside a transaction, while lookups
 * and deletions take the database lock.
 */
#include "auth/sessionstore.h"

#include "app/servercontext.h"
#include "core/crypto.h"

namespace wordloom {

namespace {

// How long the token that was just rotated away may still be presented once more.
constexpr std::int64_t kReuseGraceSeconds = 10;

// This is the form stored in both token_hash and parent_hash.
std::string digestOf(const std::string &token)
{
    return crypto::hex(crypto::sha256(token));
}

} // namespace

std::string SessionStore::childToken(const std::string &parentHash) const
{
    // Keyed with the JWT signing secret and cut to 32 characters. The same parent therefore always
    // yields the same child while the secret stays unchanged.
    return crypto::base64Url(m_context.jwt.keyedDigest("refresh token after " + parentHash)).substr(0, 32);
}

std::optional<std::string> SessionStore::currentToken(const std::string &sessionId)
{
    // Only tokens with a parent can be derived again, so the session's random first token is
    // excluded. The newest unrevoked one counts as current.
    auto active = m_context.db.prepare("SELECT token_hash, parent_hash FROM refresh_tokens WHERE session_id = ? AND "
                                       "revoked_at IS NULL AND parent_hash IS NOT NULL ORDER BY created_at DESC");
    active.bind(sessionId);
    if (!active.step()) {
        return std::nullopt;
    }
    std::string token = childToken(active.text(1));
    // A token issued under another signing secret cannot be derived again.
    if (digestOf(token) != active.text(0)) {
        return std::nullopt;
    }
    return token;
}

std::string SessionStore::issueToken(const std::string &sessionId, const std::optional<std::string> &parentHash)
{
    // A token without a parent is random and can never be derived again.
    const std::string token = parentHash ? childToken(*parentHash) : crypto::randomToken(24);
    m_context.db
        .prepare("INSERT INTO refresh_tokens (token_hash, session_id, parent_hash, created_at) VALUES (?, ?, ?, ?)")
        .bind(digestOf(token), sessionId, parentHash, m_context.clock.nowSeconds())
        .run();
    return token;
}

std::pair<std::string, std::string> SessionStore::create(const std::string &userId, const std::string &amrMethod)
{
    const std::string sessionId = crypto::uuid();
    Transaction transaction(m_context.db);
    m_context.db.prepare("INSERT INTO sessions (id, user_id, amr_method, amr_time, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(sessionId, userId, amrMethod, m_context.clock.nowSeconds(), m_context.clock.nowIso())
        .run();
    std::string token = issueToken(sessionId, std::nullopt);
    transaction.commit();
    return {sessionId, token};
}

SessionStore::Rotation SessionStore::rotate(const std::string &presentedToken)
{
    const std::string presentedHash = digestOf(presentedToken);
    const std::int64_t now = m_context.clock.nowSeconds();
    Transaction transaction(m_context.db);
    auto lookup = m_context.db.prepare("SELECT session_id, revoked_at FROM refresh_tokens WHERE token_hash = ?");
    lookup.bind(presentedHash);
    if (!lookup.step()) {
        // No such digest: the default Rotation, whose outcome is NotFound.
        return {};
    }
    const std::string sessionId = lookup.text(0);
    const auto revokedAt = lookup.optionalText(1);
    if (revokedAt) {
        // The second of two refreshes with one token gets the token the first one received, so neither client is
        // later signed out for presenting a token that was revoked behind its back.
        auto current = now - lookup.integer(1) <= kReuseGraceSeconds ? currentToken(sessionId) : std::nullopt;
        if (!current) {
            // Reached for any reuse past the grace, and also when no current token can be derived.
            m_context.db.prepare("DELETE FROM sessions WHERE id = ?").bind(sessionId).run();
            transaction.commit();
            return {RotateOutcome::AlreadyUsed, sessionId, {}};
        }
        return {RotateOutcome::Rotated, sessionId, *current};
    }
    // Revoked before the child is issued, so a second presentation of this token takes the revoked
    // branch above.
    m_context.db.prepare("UPDATE refresh_tokens SET revoked_at = ? WHERE token_hash = ?")
        .bind(now, presentedHash)
        .run();
    std::string token = issueToken(sessionId, presentedHash);
    transaction.commit();
    return {RotateOutcome::Rotated, sessionId, token};
}

std::optional<SessionInfo> SessionStore::find(const std::string &sessionId)
{
    auto lock = m_context.db.lock();
    auto statement = m_context.db.prepare("SELECT id, user_id, amr_method, amr_time FROM sessions WHERE id = ?");
    statement.bind(sessionId);
    if (!statement.step()) {
        return std::nullopt;
    }
    // Returns nothing once the session has been deleted, for example after a detected reuse.
    return SessionInfo{statement.text(0), statement.text(1), statement.text(2), statement.integer(3)};
}

void SessionStore::remove(const std::string &sessionId)
{
    auto lock = m_context.db.lock();
    m_context.db.prepare("DELETE FROM sessions WHERE id = ?").bind(sessionId).run();
}

void SessionStore::removeAllOfUser(const std::string &userId)
{
    auto lock = m_context.db.lock();
    m_context.db.prepare("DELETE FROM sessions WHERE user_id = ?").bind(userId).run();
}

void SessionStore::removeOthersOfUser(const std::string &userId, const std::string &keepSessionId)
{
    auto lock = m_context.db.lock();
    // Keeps keepSessionId and deletes every other session of the user.
    m_context.db.prepare("DELETE FROM sessions WHERE user_id = ? AND id <> ?").bind(userId, keepSessionId).run();
}

} // namespace wordloom

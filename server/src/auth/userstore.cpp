/*
 * Reads and writes accounts in the users table and their rows in profiles, using the database,
 * clock and config held in the ServerContext. Both lookups select kUserColumns and decode the row
 * with readUser, so the column list and readUser's indexes must change together. Single-statement
 * writes take the database lock. create and resetUnconfirmed write both tables inside one
 * Transaction and commit them together. Timestamps are the clock's ISO strings, and every update
 * also sets updated_at.
 */
#include "auth/userstore.h"

#include "app/servercontext.h"
#include "core/crypto.h"

namespace wordloom {

namespace {

// readUser reads these by position, 0 to 10, in exactly this order.
constexpr const char *kUserColumns = "id, email, password_hash, user_metadata, provider, email_confirmed_at, "
                                     "confirmation_sent_at, recovery_sent_at, last_sign_in_at, created_at, updated_at";

UserRecord readUser(const Statement &row)
{
    UserRecord user;
    user.id = row.text(0);
    user.email = row.text(1);
    user.passwordHash = row.optionalText(2);
    // Parsed without exceptions. Stored text that is not JSON becomes a discarded value, and that
    // or any non-object, such as "[]", is replaced by an empty object. Callers can therefore
    // always treat the metadata as an object.
    user.userMetadata = nlohmann::json::parse(row.text(3), nullptr, false);
    if (!user.userMetadata.is_object()) {
        user.userMetadata = nlohmann::json::object();
    }
    user.provider = row.text(4);
    user.emailConfirmedAt = row.optionalText(5);
    user.confirmationSentAt = row.optionalText(6);
    user.recoverySentAt = row.optionalText(7);
    user.lastSignInAt = row.optionalText(8);
    user.createdAt = row.text(9);
    user.updatedAt = row.text(10);
    return user;
}

// A full_name is taken only when it is a string: {"full_name": 5} or a missing key gives nullopt,
// which is stored as NULL in the profile.
std::optional<std::string> fullNameIn(const nlohmann::json &metadata)
{
    if (metadata.is_object() && metadata.contains("full_name") && metadata["full_name"].is_string()) {
        return metadata["full_name"].get<std::string>();
    }
    return std::nullopt;
}

} // namespace

// The address is compared exactly as passed, so any normalising must happen before the call.
std::optional<UserRecord> UserStore::findByEmail(const std::string &email)
{
    auto lock = m_context.db.lock();
    auto statement = m_context.db.prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE email = ?");
    statement.bind(email);
    if (!statement.step()) {
        return std::nullopt;
    }
    return readUser(statement);
}

std::optional<UserRecord> UserStore::findById(const std::string &id)
{
    auto lock = m_context.db.lock();
    auto statement = m_context.db.prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?");
    statement.bind(id);
    if (!statement.step()) {
        return std::nullopt;
    }
    return readUser(statement);
}

UserRecord UserStore::create(const std::string &email, const std::optional<std::string> &passwordHash,
                             const nlohmann::json &metadata, const std::string &provider, bool confirmed)
{
    // The same now is used for created_at, updated_at and, when confirmed, email_confirmed_at, so
    // all three agree.
    const std::string id = crypto::uuid();
    const std::string now = m_context.clock.nowIso();
    const std::optional<std::string> confirmedAt = confirmed ? std::optional(now) : std::nullopt;
    const std::optional<std::string> fullName = fullNameIn(metadata);
    // Both inserts reach the one commit() only if neither throws.
    Transaction transaction(m_context.db);
    m_context.db
        .prepare("INSERT INTO users (id, email, password_hash, user_metadata, provider, email_confirmed_at, "
                 "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(id, email, passwordHash, metadata.dump(), provider, confirmedAt, now, now)
        .run();
    m_context.db
        .prepare("INSERT INTO profiles (user_id, full_name, total_credits, created_at, updated_at) "
                 "VALUES (?, ?, ?, ?, ?)")
        .bind(id, fullName, m_context.config.initialCredits, now, now)
        .run();
    transaction.commit();
    // Returned through a fresh read, in the same form findById gives.
    return *findById(id);
}

void UserStore::setPassword(const std::string &id, const std::string &passwordHash)
{
    auto lock = m_context.db.lock();
    m_context.db.prepare("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?")
        .bind(passwordHash, m_context.clock.nowIso(), id)
        .run();
}

void UserStore::resetUnconfirmed(const std::string &id, const std::string &passwordHash, const nlohmann::json &metadata)
{
    const std::string now = m_context.clock.nowIso();
    Transaction transaction(m_context.db);
    // The WHERE clause limits the change to unconfirmed accounts. For a confirmed or unknown id,
    // changed is 0, the profile is left alone and commit() is never called.
    const int changed =
        m_context.db
            .prepare("UPDATE users SET password_hash = ?, user_metadata = ?, updated_at = ? WHERE id = ? AND "
                     "email_confirmed_at IS NULL")
            .bind(passwordHash, metadata.dump(), now, id)
            .run();
    if (changed == 1) {
        m_context.db.prepare("UPDATE profiles SET full_name = ?, updated_at = ? WHERE user_id = ?")
            .bind(fullNameIn(metadata), now, id)
            .run();
        transaction.commit();
    }
}

// column is pasted into the SQL text; the only callers are markConfirmationSent, markRecoverySent
// and touchSignIn, each with a fixed column name.
void UserStore::setColumnToNow(const std::string &id, const char *column)
{
    auto lock = m_context.db.lock();
    const std::string now = m_context.clock.nowIso();
    m_context.db.prepare(std::string("UPDATE users SET ") + column + " = ?, updated_at = ? WHERE id = ?")
        .bind(now, now, id)
        .run();
}

void UserStore::confirmEmail(const std::string &id)
{
    auto lock = m_context.db.lock();
    const std::string now = m_context.clock.nowIso();
    // IFNULL keeps the first confirmation time, so confirming again only moves updated_at.
    m_context.db
        .prepare("UPDATE users SET email_confirmed_at = IFNULL(email_confirmed_at, ?), updated_at = ? "
                 "WHERE id = ?")
        .bind(now, now, id)
        .run();
}

void UserStore::markConfirmationSent(const std::string &id)
{
    setColumnToNow(id, "confirmation_sent_at");
}

void UserStore::markRecoverySent(const std::string &id)
{
    setColumnToNow(id, "recovery_sent_at");
}

void UserStore::touchSignIn(const std::string &id)
{
    setColumnToNow(id, "last_sign_in_at");
}

void UserStore::mergeMetadata(const std::string &id, const nlohmann::json &data)
{
    auto lock = m_context.db.lock();
    auto user = findById(id);
    // An unknown id is a silent no-op.
    if (!user) {
        return;
    }
    nlohmann::json merged = user->userMetadata;
    // json::update merges only at the top level: {"a":1,"b":{"x":1}} updated with {"b":{"y":2}}
    // gives {"a":1,"b":{"y":2}}. A key sent as null is stored as null rather than removed.
    merged.update(data);
    m_context.db.prepare("UPDATE users SET user_metadata = ?, updated_at = ? WHERE id = ?")
        .bind(merged.dump(), m_context.clock.nowIso(), id)
        .run();
}

} // namespace wordloom

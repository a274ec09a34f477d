/*
 * Reads and writes a user's profile row, joined with users for the full profile view, and its
 * credit counters through context.db. The read methods hold the database lock while they query.
 * update writes inside a Transaction. charge and refund are each a single UPDATE, so the balance
 * test and the change happen in one statement.
 */
#include "api/profilestore.h"

#include "api/apihttp.h"
#include "app/servercontext.h"

namespace wordloom {

nlohmann::json ProfileStore::profile(const std::string &userId)
{
    // The lock object lives until the function returns, covering the statement's step and column
    // reads.
    auto lock = m_context.db.lock();
    auto statement = m_context.db.prepare("SELECT u.id, u.email, p.full_name, p.avatar_url, p.locale, "
                                          "p.user_instructions, p.created_at FROM users u JOIN profiles p ON "
                                          "p.user_id = u.id WHERE u.id = ?");
    statement.bind(userId);
    if (!statement.step()) {
        throw ApiError(404, "Profile not found");
    }
    // id, email and created_at are always emitted. Columns 2 to 5 map in order onto optionalKeys,
    // so the SELECT column order and that array must stay in step; a NULL column becomes JSON
    // null.
    nlohmann::json json = {{"id", statement.text(0)}, {"email", statement.text(1)}, {"created_at", statement.text(6)}};
    const char *optionalKeys[] = {"full_name", "avatar_url", "locale", "user_instructions"};
    for (int i = 0; i < 4; ++i) {
        const auto value = statement.optionalText(2 + i);
        json[optionalKeys[i]] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    }
    return json;
}

void ProfileStore::update(const std::string &userId, const std::optional<std::string> &fullName,
                          const std::optional<std::string> &userInstructions)
{
    // Both UPDATEs run in one transaction and commit together. With neither field given, the
    // transaction commits with no writes.
    Transaction transaction(m_context.db);
    // A single timestamp is taken, so both updates stamp the same updated_at.
    const std::string now = m_context.clock.nowIso();
    if (fullName) {
        m_context.db.prepare("UPDATE profiles SET full_name = ?, updated_at = ? WHERE user_id = ?")
            .bind(*fullName, now, userId)
            .run();
    }
    if (userInstructions) {
        m_context.db.prepare("UPDATE profiles SET user_instructions = ?, updated_at = ? WHERE user_id = ?")
            .bind(*userInstructions, now, userId)
            .run();
    }
    transaction.commit();
}

std::string ProfileStore::instructions(const std::string &userId)
{
    auto lock = m_context.db.lock();
    auto statement = m_context.db.prepare("SELECT IFNULL(user_instructions, '') FROM profiles WHERE user_id = ?");
    statement.bind(userId);
    // A user without a profile row gets an empty string instead of a 404, and IFNULL turns stored
    // NULL into '' as well.
    return statement.step() ? statement.text(0) : std::string();
}

nlohmann::json ProfileStore::credits(const std::string &userId)
{
    auto lock = m_context.db.lock();
    auto statement = m_context.db.prepare("SELECT total_credits, used_credits FROM profiles WHERE user_id = ?");
    statement.bind(userId);
    if (!statement.step()) {
        throw ApiError(404, "Profile not found");
    }
    const std::int64_t total = statement.integer(0);
    const std::int64_t used = statement.integer(1);
    // The remaining balance is derived as total minus used; for example, 100 and 30 give 70.
    // subscription_credits and reset_at are always 0 and null.
    return {{"total_credits", total},
            {"used_credits", used},
            {"remaining_credits", total - used},
            {"subscription_credits", 0},
            {"reset_at", nullptr}};
}

std::int64_t ProfileStore::remainingCredits(const std::string &userId)
{
    // Goes through credits(), so a missing profile throws ApiError 404 here too.
    return credits(userId)["remaining_credits"].get<std::int64_t>();
}

bool ProfileStore::charge(const std::string &userId, std::int64_t amount)
{
    auto lock = m_context.db.lock();
    // The WHERE clause only matches when the balance covers the amount, and ?1 is used both for
    // the test and the increment. With total 10, used 10 and amount 1, no row changes and false is
    // returned; a missing profile also gives false.
    return m_context.db
               .prepare("UPDATE profiles SET used_credits = used_credits + ?1, updated_at = ?2 "
                        "WHERE user_id = ?3 AND total_credits - used_credits >= ?1")
               .bind(amount, m_context.clock.nowIso(), userId)
               .run() == 1;
}

void ProfileStore::refund(const std::string &userId, std::int64_t amount)
{
    auto lock = m_context.db.lock();
    m_context.db
        .prepare("UPDATE profiles SET used_credits = MAX(0, used_credits - ?1), updated_at = ?2 WHERE user_id = ?3")
        .bind(amount, m_context.clock.nowIso(), userId)
        .run();
}

} // namespace wordloom

/*
 * Deletes stale auth records against cutoffs taken from a single clock reading, and commits all
 * the deletes together at the end.
 */
#include "auth/expiredrecords.h"

#include "app/servercontext.h"
#include "auth/flowstore.h"
#include "auth/otpstore.h"

namespace wordloom {

namespace {

constexpr std::int64_t kDaySeconds = 24 * 3600;
constexpr int kMailboxMessagesPerAddress = 5;

} // namespace

void purgeExpiredRecords(ServerContext &context)
{
    const std::int64_t now = context.clock.nowSeconds();
    Database &db = context.db;
    Transaction transaction(db);
    db.prepare("DELETE FROM one_time_tokens WHERE created_at < ?").bind(now - kCodeLifetimeSeconds).run();
    db.prepare("DELETE FROM flow_states WHERE created_at < ?").bind(now - kFlowLifetimeSeconds).run();
    // This delete uses <= where the others use <, so a send-log row exactly kSendIntervalSeconds
    // old is removed too.
    db.prepare("DELETE FROM send_log WHERE sent_epoch <= ?").bind(now - kSendIntervalSeconds).run();
    db.prepare("DELETE FROM refresh_tokens WHERE revoked_at IS NOT NULL AND revoked_at < ?")
        .bind(now - kDaySeconds)
        .run();
    // A message is deleted when it is older than a day or not among the five highest ids for its
    // address. For example, with seven recent messages for one address, the two lowest ids go.
    db.prepare("DELETE FROM mailbox WHERE sent_epoch < ? OR id NOT IN (SELECT newer.id FROM mailbox AS newer WHERE "
               "newer.email = mailbox.email ORDER BY newer.id DESC LIMIT ?)")
        .bind(now - kDaySeconds, kMailboxMessagesPerAddress)
        .run();
    transaction.commit();
}

} // namespace wordloom

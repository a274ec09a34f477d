/*
 * Test doubles for the two coroutine services: each appends its steps to the shared event list,
 * and migration can wait `migrationSeconds` on the scheduler and then throw.
 */
#include "shellfixture.h"

#include <stdexcept>

QCoro::Task<> RecordingServices::migrateLegacyTokens()
{
    m_events.append(QStringLiteral("migrate"));
    if (migrationSeconds > 0) {
        co_await m_scheduler.sleep(migrationSeconds);
    }
    m_events.append(QStringLiteral("migrated"));
    if (migrationFails) {
        throw std::runtime_error("keychain locked");
    }
}

QCoro::Task<> RecordingServices::improveSelectedText()
{
    m_events.append(QStringLiteral("improve"));
    co_return;
}

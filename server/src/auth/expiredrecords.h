#pragma once

namespace wordloom {

struct ServerContext;

// Deletes what can no longer be used: expired codes and PKCE flows, send turns that have passed, refresh tokens
// revoked more than a day ago, and development mailbox messages older than a day or beyond the last five per
// address (they hold codes in plain text).
void purgeExpiredRecords(ServerContext &context);

} // namespace wordloom

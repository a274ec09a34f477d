/*
 * Brings the database schema up to date by running numbered SQL steps in order, each in its own
 * transaction. The steps form an array of version and SQL pairs. migrate walks that array from the
 * start, compares each step's version with the database's schema version, runs only the steps
 * newer than it, and then writes the step's number into SQLite's user_version. Step 1 creates the
 * settings, user, profile, session, token, flow, mailbox, skill, history and favorite tables; step
 * 2 adds a failed-attempt counter, a send log and two indexes.
 */
#include "storage/migrations.h"

#include "storage/database.h"

#include <string>

namespace wordloom {

namespace {

// One schema step: the number it brings the database to, and the statements that get it there.
struct Migration
{
    // Must be larger than the previous entry's. A step listed after a higher number would be
    // skipped on every database already past that higher number.
    int version;
    // Several statements in one string, run by a single exec call.
    const char *sql;
};

// Append new steps at the end; never edit a step that has shipped.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE server_settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE users (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT,
    user_metadata TEXT NOT NULL DEFAULT '{}',
    provider TEXT NOT NULL DEFAULT 'email',
    email_confirmed_at TEXT,
    confirmation_sent_at TEXT,
    recovery_sent_at TEXT,
    last_sign_in_at TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE TABLE profiles (
    user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    full_name TEXT,
    avatar_url TEXT,
    locale TEXT,
    user_instructions TEXT,
    total_credits INTEGER NOT NULL,
    used_credits INTEGER NOT NULL DEFAULT 0 CHECK (used_credits >= 0),
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    CHECK (used_credits <= total_credits)
);
CREATE TABLE sessions (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    amr_method TEXT NOT NULL,
    amr_time INTEGER NOT NULL,
    created_at TEXT NOT NULL
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE refresh_tokens (
    token_hash TEXT PRIMARY KEY,
    session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    parent_hash TEXT,
    revoked_at INTEGER,
    created_at INTEGER NOT NULL
);
CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id);
CREATE TABLE one_time_tokens (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    token_hash TEXT NOT NULL,
    flow_id TEXT,
    created_at INTEGER NOT NULL
);
CREATE INDEX one_time_tokens_hash ON one_time_tokens(token_hash);
CREATE TABLE flow_states (
    id TEXT PRIMARY KEY,
    auth_code TEXT NOT NULL UNIQUE,
    user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    provider TEXT NOT NULL,
    code_challenge TEXT NOT NULL,
    code_challenge_method TEXT NOT NULL,
    redirect_to TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE mailbox (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    email TEXT NOT NULL,
    kind TEXT NOT NULL,
    subject TEXT NOT NULL,
    code TEXT NOT NULL,
    token_hash TEXT NOT NULL,
    link TEXT NOT NULL,
    redirect_to TEXT NOT NULL,
    sent_at TEXT NOT NULL,
    sent_epoch INTEGER NOT NULL
);
CREATE INDEX mailbox_email ON mailbox(email, sent_epoch);
CREATE TABLE skills (
    id TEXT PRIMARY KEY,
    user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    slug TEXT NOT NULL,
    description TEXT NOT NULL,
    category TEXT NOT NULL,
    content TEXT NOT NULL,
    is_active INTEGER NOT NULL,
    author TEXT NOT NULL,
    version TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX skills_user_slug ON skills(IFNULL(user_id, ''), slug);
CREATE TABLE history (
    id TEXT PRIMARY KEY,
    seq INTEGER NOT NULL,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    input_text TEXT NOT NULL,
    output_text TEXT NOT NULL,
    tokens_used INTEGER NOT NULL,
    skill_name TEXT,
    skill_slug TEXT,
    target_model TEXT,
    created_at TEXT NOT NULL
);
CREATE INDEX history_user ON history(user_id, seq);
CREATE TABLE favorites (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    history_id TEXT NOT NULL REFERENCES history(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL,
    seq INTEGER NOT NULL,
    UNIQUE (user_id, history_id)
);
)sql"},
    {2, R"sql(
ALTER TABLE one_time_tokens ADD COLUMN failed_attempts INTEGER NOT NULL DEFAULT 0;
CREATE INDEX one_time_tokens_user ON one_time_tokens(user_id);
CREATE TABLE send_log (
    email TEXT PRIMARY KEY,
    sent_epoch INTEGER NOT NULL
);
CREATE INDEX refresh_tokens_parent ON refresh_tokens(parent_hash);
)sql"},
};

} // namespace

void migrate(Database &db)
{
    // Steps run in array order. A new database at version 0 gets step 1 and then step 2; one
    // already at version 1 gets only step 2.
    for (const auto &migration : kMigrations) {
        // Opened before the version check, so the check and the step it guards run in one
        // transaction. Taking continue leaves without commit().
        Transaction transaction(db);
        if (db.schemaVersion() >= migration.version) {
            continue;
        }
        db.exec(migration.sql);
        // Set inside the same transaction as the step's SQL, so the new tables and the number that
        // says they exist are committed together.
        db.exec("PRAGMA user_version = " + std::to_string(migration.version));
        transaction.commit();
    }
}

} // namespace wordloom

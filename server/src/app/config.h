#pragma once

#include "app/updatefeed.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wordloom {

// Everything the command line decides. Defaults are those of a local development server.
struct ServerConfig
{
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string databasePath;
    bool confirmEmail = true;
    int otpLength = 8;
    std::int64_t initialCredits = 100;
    std::int64_t accessTokenLifetime = 3600;
    std::string llmUrl;
    std::string llmModel = "gpt-4o-mini";
    std::string llmApiKeyEnv;
    int llmTimeoutSeconds = 60;
    std::string sttUrl;
    std::string sttModel = "whisper-1";
    std::string sttApiKeyEnv;
    std::optional<std::pair<std::string, std::string>> seedUser;
    bool logRequests = true;
    // Development shortcuts: the stand-in provider sign-in page and the mailbox that hands out every code.
    bool dev = false;
    // Serving beyond this machine: required for a listener that is not on loopback.
    bool publicMode = false;
    // The origin clients reach the server at (scheme, host and optional port), when it differs from the listener's.
    std::string publicUrl;
    // Identity-service requests that send codes, check codes or passwords, per minute and route: from one client
    // address, and naming one e-mail address.
    int authRequestsPerClientPerMinute = 60;
    int authRequestsPerAddressPerMinute = 10;
    // Kept for the identity service's tokens; a fresh random secret is stored in the database when empty.
    std::string jwtSecret;
    // What GET /updates/feed.json announces.
    UpdateFeed updateFeed = builtInUpdateFeed();
};

struct ParsedArguments
{
    ServerConfig config;
    bool showHelp = false;
    bool showVersion = false;
};

// The environment variable that holds the password of the --seed-user account.
inline constexpr const char *kSeedPasswordVariable = "WORDLOOM_SEED_PASSWORD";

// Throws std::invalid_argument with a message naming the offending flag. Reads the seed password from the
// environment when --seed-user is given.
ParsedArguments parseArguments(const std::vector<std::string> &arguments);
std::string usageText();
// $XDG_DATA_HOME/wordloom-server/wordloom.db, falling back to ~/.local/share.
std::string defaultDatabasePath();

} // namespace wordloom

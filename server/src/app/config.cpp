/*
 * Turns the command-line arguments into a ServerConfig and refuses flag combinations that would
 * expose the server. parseArguments walks the list once, taking each value either after '=' or
 * from the next argument. Numbers go through parseInteger and special values through the helpers
 * here. The update-feed flags are only collected in the loop, and the exposure rules run after it,
 * so flag order never matters for them. Every refusal is a std::invalid_argument naming the flag.
 */
#include "app/config.h"

#include "core/url.h"

#include <cstdlib>
#include <stdexcept>

namespace wordloom {

namespace {

// Accepts only a string that std::stoll consumes completely and that lies within [min, max]. For
// --port, "8080" passes, while "80x" stops after two characters and is refused. An empty string or
// a number past the int64 range makes stoll throw, which is treated as nothing consumed.
std::int64_t parseInteger(const std::string &flag, const std::string &value, std::int64_t min, std::int64_t max)
{
    std::size_t used = 0;
    std::int64_t number = 0;
    try {
        number = std::stoll(value, &used);
    } catch (const std::exception &) {
        used = 0;
    }
    if (used == 0 || used != value.size() || number < min || number > max) {
        throw std::invalid_argument(flag + " expects a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", got \"" + value + "\"");
    }
    return number;
}

bool isLoopbackHost(const std::string &host)
{
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// A public listener on one of these any-address forms must be given --public-url by checkExposure.
bool isWildcardHost(const std::string &host)
{
    return host == "0.0.0.0" || host == "::";
}

std::pair<std::string, std::string> seedUserFrom(const std::string &email)
{
    // A value containing ':' is refused, and the message directs the password to the environment
    // variable.
    if (email.empty() || email.find(':') != std::string::npos) {
        throw std::invalid_argument(std::string("--seed-user expects an e-mail address; give the password in the "
                                                "environment variable ") +
                                    kSeedPasswordVariable + ", not on the command line");
    }
    // The variable is read while parsing, so it must be set before startup; an unset or empty
    // variable is an error rather than an empty password.
    const char *password = std::getenv(kSeedPasswordVariable);
    if (!password || !*password) {
        throw std::invalid_argument(std::string("--seed-user needs the password in the environment variable ") +
                                    kSeedPasswordVariable);
    }
    return {email, password};
}

// The scheme and authority of --public-url, as the origin every link and redirect points at.
std::string publicOriginFrom(const std::string &value)
{
    const auto url = Url::parse(value);
    if (!url || (url->scheme != "http" && url->scheme != "https") || (!url->rest.empty() && url->rest != "/")) {
        throw std::invalid_argument("--public-url expects an origin such as https://prompts.example.org, got \"" +
                                    value + "\"");
    }
    return url->origin();
}

// Flag combinations that would expose the server or its development shortcuts beyond this machine.
void checkExposure(const ServerConfig &config)
{
    if (!config.publicMode) {
        if (!isLoopbackHost(config.host)) {
            throw std::invalid_argument("--host " + config.host +
                                        " is not a loopback address; add --public (and --public-url) to serve "
                                        "other machines");
        }
        if (!config.publicUrl.empty()) {
            throw std::invalid_argument("--public-url needs --public");
        }
        return;
    }
    if (config.dev) {
        throw std::invalid_argument("--dev cannot be combined with --public: its shortcuts sign anyone in");
    }
    // A public listener on a wildcard address needs --public-url; on a concrete address it may go
    // without one.
    if (config.publicUrl.empty() && isWildcardHost(config.host)) {
        throw std::invalid_argument("--public-url is required when listening on " + config.host);
    }
}

} // namespace

// XDG_DATA_HOME wins when set and non-empty, then HOME. With HOME=/home/u and no XDG variable the
// result is /home/u/.local/share/wordloom-server/wordloom.db. With neither, the path is relative
// to the working directory.
std::string defaultDatabasePath()
{
    std::string base;
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char *home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = ".";
    }
    return base + "/wordloom-server/wordloom.db";
}

std::string usageText()
{
    return "usage: wordloom-server [options]\n"
           "  --host ADDRESS            address to listen on (default 127.0.0.1; others need --public)\n"
           "  --port N                  port (default 8765; 0 picks a free port)\n"
           "  --db PATH                 SQLite database (default $XDG_DATA_HOME/wordloom-server/wordloom.db;\n"
           "                            :memory: keeps everything in memory)\n"
           "  --confirm-email on|off    new accounts confirm their e-mail first (default on)\n"
           "  --otp-length N            digits of e-mailed codes, 6 to 10 (default 8)\n"
           "  --initial-credits N       credits of a new account (default 100)\n"
           "  --jwt-expiry SECONDS      access-token lifetime (default 3600)\n"
           "  --llm-url URL             OpenAI-compatible chat-completions URL (default: offline engine)\n"
           "  --llm-model NAME          model name sent to the LLM (default gpt-4o-mini)\n"
           "  --llm-api-key-env VAR     environment variable holding the LLM API key\n"
           "  --llm-timeout SECONDS     how long to wait for the LLM or transcription service (default 60)\n"
           "  --stt-url URL             OpenAI-compatible transcription URL (default: offline pocketsphinx)\n"
           "  --stt-model NAME          model name sent for transcription (default whisper-1)\n"
           "  --stt-api-key-env VAR     environment variable holding the transcription API key\n"
           "  --public                  serve other machines (refuses --dev)\n"
           "  --public-url ORIGIN       origin clients reach the server at, e.g. https://prompts.example.org\n"
           "  --dev                     development shortcuts: stand-in provider sign-in and GET /dev/mailbox\n"
           "  --update-version V        version the update feed announces, e.g. 1.4.2 (default: this build's,\n"
           "                            so a program of the same build is up to date)\n"
           "  --update-url URL          http(s) page where that version is downloaded (needs --update-version)\n"
           "  --update-notes TEXT       what changed in that version (needs --update-version)\n"
           "  --seed-user EMAIL         create (or reset) a confirmed account for local use; its password is\n"
           "                            read from the environment variable WORDLOOM_SEED_PASSWORD\n"
           "  --quiet                   do not log requests\n"
           "  --version                 show the version and stop\n"
           "  --help                    show this text\n";
}

ParsedArguments parseArguments(const std::vector<std::string> &arguments)
{
    ParsedArguments parsed;
    ServerConfig &config = parsed.config;
    // Set before the loop so that a later --db overrides it.
    config.databasePath = defaultDatabasePath();
    std::optional<std::string> updateVersion;
    std::optional<std::string> updateUrl;
    std::optional<std::string> updateNotes;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string flag = arguments[i];
        std::string value;
        bool hasInlineValue = false;
        // Only arguments starting with "--" are split, and only at the first '='. "--port=0" gives
        // flag "--port" and value "0", while "--update-notes=a=b" keeps "a=b".
        if (const auto equals = flag.find('='); flag.starts_with("--") && equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
            hasInlineValue = true;
        }
        // Switches are matched before any value is read, so they never consume the next argument.
        if (flag == "--help" || flag == "-h") {
            parsed.showHelp = true;
            continue;
        }
        if (flag == "--version") {
            parsed.showVersion = true;
            continue;
        }
        if (flag == "--quiet") {
            config.logRequests = false;
            continue;
        }
        if (flag == "--dev") {
            config.dev = true;
            continue;
        }
        if (flag == "--public") {
            config.publicMode = true;
            continue;
        }
        // Without an inline value the next argument becomes the value. A bare word that is not
        // last therefore swallows its successor and is then rejected as an unknown option. A bare
        // word at the end is reported as an unknown argument.
        if (!hasInlineValue) {
            if (i + 1 >= arguments.size()) {
                throw std::invalid_argument(flag.starts_with("--") ? flag + " needs a value"
                                                                   : "unknown argument \"" + flag + "\"");
            }
            value = arguments[++i];
        }
        // Each flag overwrites its field, so when a flag repeats, the last value wins.
        if (flag == "--host") {
            config.host = value;
        } else if (flag == "--port") {
            config.port = static_cast<int>(parseInteger(flag, value, 0, 65535));
        } else if (flag == "--db") {
            config.databasePath = value;
        } else if (flag == "--confirm-email") {
            if (value != "on" && value != "off") {
                throw std::invalid_argument("--confirm-email expects on or off, got \"" + value + "\"");
            }
            config.confirmEmail = value == "on";
        } else if (flag == "--otp-length") {
            config.otpLength = static_cast<int>(parseInteger(flag, value, 6, 10));
        } else if (flag == "--initial-credits") {
            config.initialCredits = parseInteger(flag, value, 0, 1'000'000'000);
        } else if (flag == "--jwt-expiry") {
            // The lifetime ranges from 10 seconds to 604800, which is seven days.
            config.accessTokenLifetime = parseInteger(flag, value, 10, 7 * 24 * 3600);
        } else if (flag == "--llm-url") {
            config.llmUrl = value;
        } else if (flag == "--llm-model") {
            config.llmModel = value;
        } else if (flag == "--llm-timeout") {
            config.llmTimeoutSeconds = static_cast<int>(parseInteger(flag, value, 1, 600));
        } else if (flag == "--llm-api-key-env") {
            config.llmApiKeyEnv = value;
        } else if (flag == "--stt-url") {
            config.sttUrl = value;
        } else if (flag == "--stt-model") {
            config.sttModel = value;
        } else if (flag == "--stt-api-key-env") {
            config.sttApiKeyEnv = value;
        } else if (flag == "--seed-user") {
            config.seedUser = seedUserFrom(value);
        } else if (flag == "--public-url") {
            config.publicUrl = publicOriginFrom(value);
        } else if (flag == "--update-version") {
            updateVersion = value;
        } else if (flag == "--update-url") {
            updateUrl = value;
        } else if (flag == "--update-notes") {
            updateNotes = value;
        } else {
            throw std::invalid_argument("unknown option \"" + flag + "\"");
        }
    }
    // Both steps run after the loop: the update flags depend on one another, and the exposure
    // check needs --public, --dev, --host and --public-url together.
    config.updateFeed = updateFeedFromFlags(updateVersion, updateUrl, updateNotes);
    checkExposure(config);
    return parsed;
}

} // namespace wordloom

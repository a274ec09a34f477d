#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

class Router;

// What GET /updates/feed.json announces: the newest version, where to get it and what changed.
struct UpdateFeed
{
    std::string version;
    std::string url;
    std::string notes;
};

// The version this server was built with and the project's download page: a local server announces the program's
// own version, so a program of the same build finds itself up to date.
UpdateFeed builtInUpdateFeed();

// Numbers separated by dots, "1", "2.4", "10.0.3" (at most four parts of at most nine digits each).
bool isDottedVersion(std::string_view text);

// The feed of the --update-version, --update-url and --update-notes flags; the built-in feed when none is given.
// Throws std::invalid_argument naming the flag when a value is not a dotted version, not an http(s) URL or not
// UTF-8, or when a URL or notes come without a version.
UpdateFeed updateFeedFromFlags(const std::optional<std::string> &version, const std::optional<std::string> &url,
                               const std::optional<std::string> &notes);

void registerUpdateFeedRoute(Router &routes, const UpdateFeed &feed);

} // namespace wordloom

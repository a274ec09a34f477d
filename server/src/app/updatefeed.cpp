/*
 * Builds the feed served at GET /updates/feed.json, either from the --update-* flags or from the
 * build's own version and download URL, and validates each flag value. The route it registers
 * answers with that feed, serialized once as JSON.
 */
#include "app/updatefeed.h"

#include "core/textutil.h"
#include "core/url.h"
#include "http/router.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace wordloom {

namespace {

constexpr std::size_t kMaxVersionParts = 4;
constexpr std::size_t kMaxVersionPartDigits = 9;

} // namespace

UpdateFeed builtInUpdateFeed()
{
    return {WORDLOOM_PROJECT_VERSION, WORDLOOM_PROJECT_DOWNLOAD_URL, ""};
}

bool isDottedVersion(std::string_view text)
{
    // Walks the parts between dots. "10.0.3" gives three all-digit parts and passes. "1..2" and
    // "1.2." each contain an empty part. "1.2.3.4.5" fails when its fifth part pushes the count
    // past four. Because of short-circuiting, ++parts runs only once a part has passed the other
    // tests.
    std::size_t parts = 0;
    while (true) {
        const auto dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (part.empty() || part.size() > kMaxVersionPartDigits ||
            part.find_first_not_of("0123456789") != std::string_view::npos || ++parts > kMaxVersionParts) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(dot + 1);
    }
}

UpdateFeed updateFeedFromFlags(const std::optional<std::string> &version, const std::optional<std::string> &url,
                               const std::optional<std::string> &notes)
{
    // A URL or notes without a version are refused, and --update-url is named when both are given.
    if (!version) {
        if (url || notes) {
            throw std::invalid_argument(std::string(url ? "--update-url" : "--update-notes") +
                                        " needs --update-version: without it the feed announces this build");
        }
        return builtInUpdateFeed();
    }
    if (!isDottedVersion(*version)) {
        throw std::invalid_argument("--update-version expects numbers separated by dots, such as 1.4.2, got \"" +
                                    *version + "\"");
    }
    // Starting from the built-in feed keeps the project download URL when only a version is given;
    // notes are cleared, so a given version never inherits built-in notes.
    UpdateFeed feed = builtInUpdateFeed();
    feed.version = *version;
    feed.notes.clear();
    if (url) {
        const auto parsed = Url::parse(*url);
        if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https") || !text::isValidUtf8(*url)) {
            throw std::invalid_argument("--update-url expects an http or https URL, got \"" + *url + "\"");
        }
        feed.url = *url;
    }
    if (notes) {
        if (!text::isValidUtf8(*notes)) {
            throw std::invalid_argument("--update-notes must be UTF-8 text");
        }
        feed.notes = *notes;
    }
    return feed;
}

void registerUpdateFeedRoute(Router &routes, const UpdateFeed &feed)
{
    // The body is serialized once here and copied into the handler, so every request receives the
    // same bytes.
    const std::string body = nlohmann::json{{"version", feed.version}, {"url", feed.url}, {"notes", feed.notes}}.dump();
    routes.get("/updates/feed.json", [body](const httplib::Request &, httplib::Response &response) {
        // A check must see a release the moment the server announces it.
        response.set_header("Cache-Control", "no-cache");
        response.set_content(body, "application/json");
    });
}

} // namespace wordloom

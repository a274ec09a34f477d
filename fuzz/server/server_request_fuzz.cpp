// The server's request handling in memory: one server over an in-memory database, and every input one HTTP request
// through its request guard, bounded body reader, routes and handlers, as a local process could send it.
//
// Input: byte 0 picks the route (method and path), byte 1 the options below; then the rest of the path with its
// query string up to the first newline, and after it the body. With the raw option the whole input after byte 1 is
// sent as it is instead, request line and headers included.
//
// A request may be refused in any way, but never with 500: that is a handler failing on input it should have
// turned down.

#include "fuzzserver.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Route
{
    const char *method;
    const char *path;
};

constexpr std::array kRoutes = {
    Route{"GET", "/health"},
    Route{"GET", "/updates/feed.json"},
    Route{"POST", "/auth/v1/signup"},
    Route{"POST", "/auth/v1/token"},
    Route{"POST", "/auth/v1/otp"},
    Route{"POST", "/auth/v1/verify"},
    Route{"GET", "/auth/v1/verify"},
    Route{"POST", "/auth/v1/recover"},
    Route{"POST", "/auth/v1/resend"},
    Route{"POST", "/auth/v1/logout"},
    Route{"GET", "/auth/v1/user"},
    Route{"PUT", "/auth/v1/user"},
    Route{"GET", "/auth/v1/settings"},
    Route{"GET", "/auth/v1/authorize"},
    Route{"GET", "/auth/v1/provider-stand-in"},
    Route{"POST", "/auth/v1/provider-stand-in"},
    Route{"GET", "/dev/mailbox"},
    Route{"GET", "/api/v1/profile"},
    Route{"PATCH", "/api/v1/profile"},
    Route{"GET", "/api/v1/usage/credits"},
    Route{"GET", "/api/v1/usage/history"},
    Route{"DELETE", "/api/v1/usage/history"},
    Route{"POST", "/api/v1/usage/history/delete-bulk"},
    Route{"DELETE", "/api/v1/usage/history/"},
    Route{"GET", "/api/v1/skills"},
    Route{"POST", "/api/v1/skills"},
    Route{"GET", "/api/v1/skills/"},
    Route{"PUT", "/api/v1/skills/"},
    Route{"DELETE", "/api/v1/skills/"},
    Route{"GET", "/api/v1/favorites"},
    Route{"POST", "/api/v1/favorites"},
    Route{"DELETE", "/api/v1/favorites/"},
    Route{"GET", "/api/v1/prompts/target-models"},
    Route{"POST", "/api/v1/prompts/generate"},
    Route{"POST", "/api/v1/audio/transcribe"},
};

enum Option : std::uint8_t
{
    Bearer = 0x01,
    ContentTypeMask = 0x06, // JSON, form, multipart, none
    Chunked = 0x08,
    Raw = 0x10,
};

std::string requestFor(FuzzServer &server, std::uint8_t routeByte, std::uint8_t options, std::string_view rest)
{
    if (options & Raw) {
        return std::string(rest);
    }
    const Route &route = kRoutes[routeByte % kRoutes.size()];
    const auto newline = rest.find('\n');
    const std::string_view target = rest.substr(0, newline);
    const std::string_view body = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
    std::string headers = "Host: " + server.host() + "\r\n";
    if (options & Bearer) {
        headers += "Authorization: Bearer " + server.accessToken() + "\r\n";
    }
    static constexpr std::array<const char *, 4> contentTypes = {
        "application/json", "application/x-www-form-urlencoded", "multipart/form-data; boundary=fuzz-boundary",
        nullptr};
    if (const char *type = contentTypes[(options & ContentTypeMask) >> 1]) {
        headers += std::string("Content-Type: ") + type + "\r\n";
    }
    return httpRequest(route.method, std::string(route.path) + std::string(target), headers, body, options & Chunked);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char *>(data) + 2, size - 2);
    const std::string answer = fuzzServer().answer(requestFor(fuzzServer(), data[0], data[1], rest));
    if (answer.starts_with("HTTP/1.1 500")) {
        std::abort();
    }
    return 0;
}

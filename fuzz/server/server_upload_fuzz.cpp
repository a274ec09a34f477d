// Uploads to the transcription route: the multipart body and its Content-Type, read by the bounded body reader and
// the route up to the audio decoder's entry. Input: the Content-Type value up to the first newline, then the body.
// A first byte of '!' sends the body chunked; '=' sends it without the bearer token.
//
// An upload may be refused in any way, but never with 500: that is a handler failing on input it should have
// turned down.

#include "fuzzserver.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    const bool chunked = input.starts_with('!');
    const bool anonymous = input.starts_with('=');
    if (chunked || anonymous) {
        input.remove_prefix(1);
    }
    const auto newline = input.find('\n');
    const std::string_view contentType = input.substr(0, newline);
    const std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    std::string headers = "Host: " + fuzzServer().host() + "\r\nContent-Type: " + std::string(contentType) + "\r\n";
    if (!anonymous) {
        headers += "Authorization: Bearer " + fuzzServer().accessToken() + "\r\n";
    }
    const std::string answer =
        fuzzServer().answer(httpRequest("POST", "/api/v1/audio/transcribe", headers, body, chunked));
    if (answer.starts_with("HTTP/1.1 500")) {
        std::abort();
    }
    return 0;
}

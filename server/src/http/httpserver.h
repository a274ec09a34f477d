#pragma once

#include <httplib.h>
#include <string>
#include <string_view>

namespace wordloom {

// The library's server with one more way in: a request answered from memory, through the same pre-routing check,
// routes and error handlers as a request read from a connection. Fuzzing and tests that need no socket use it.
class HttpServer : public httplib::Server
{
public:
    // Reads one HTTP/1.1 request from `request` as if it came from `remoteAddress`, and returns the whole answer
    // (status line, headers and body) as it would be written to the connection; empty when the request was not
    // answered at all.
    std::string answer(std::string_view request, const std::string &remoteAddress);
};

} // namespace wordloom

#pragma once

#include <cstddef>
#include <httplib.h>
#include <string>

namespace wordloom {

// JSON request bodies are small; recordings for transcription are the only large bodies.
inline constexpr std::size_t kJsonBodyLimit = 1024 * 1024;
inline constexpr std::size_t kUploadBodyLimit = 32 * 1024 * 1024;

// Registers the routes on the HTTP server. Every method that carries a body reads it through a bounded reader, so
// no more than the route's limit is ever held in memory, whether the body comes with a Content-Length, chunked or
// until the connection closes: a larger body answers 413 and the rest of it is not read.
class Router
{
public:
    using Handler = httplib::Server::Handler;

    explicit Router(httplib::Server &server)
        : m_server(server)
    {}

    void get(const std::string &pattern, Handler handler);
    void post(const std::string &pattern, Handler handler, std::size_t limit = kJsonBodyLimit);
    void put(const std::string &pattern, Handler handler, std::size_t limit = kJsonBodyLimit);
    void patch(const std::string &pattern, Handler handler, std::size_t limit = kJsonBodyLimit);
    void del(const std::string &pattern, Handler handler, std::size_t limit = kJsonBodyLimit);
    // Registered last: every other path of a body-carrying method answers 404 without reading a large body.
    void addFallbacks();

private:
    httplib::Server &m_server;
};

} // namespace wordloom

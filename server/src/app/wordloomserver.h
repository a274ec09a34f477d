#pragma once

#include "app/config.h"
#include "http/requestguard.h"

#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace wordloom {

class HttpServer;
struct ServerContext;

// The whole service: storage, identity routes, backend routes and the HTTP listener on one origin.
class WordloomServer
{
public:
    // Opens the database, seeds system skills and the --seed-user account, and registers every route.
    // Throws std::runtime_error (or std::invalid_argument for bad flag values) when it cannot.
    explicit WordloomServer(ServerConfig config);
    ~WordloomServer();
    WordloomServer(const WordloomServer &) = delete;
    WordloomServer &operator=(const WordloomServer &) = delete;

    // Binds the listening socket (port 0 picks a free one) and returns the port.
    int bind();
    // Serves until stop(); returns false when the listener failed.
    bool run();
    // bind() and run() on a background thread; returns once connections are accepted. For tests and benchmarks.
    void start();
    void stop();
    // Answers one raw HTTP/1.1 request from a loopback caller in memory, through the same request guard, routes
    // and error handlers as a connection; returns the answer as written to the wire. Needs bind() first, which
    // decides the Host names that are served.
    std::string answer(std::string_view request);

    int port() const { return m_port; }
    // The origin clients use: --public-url when given, else the listener's address and port.
    std::string origin() const;
    ServerContext &context() { return *m_context; }

private:
    void registerRoutes();
    void seedUser();
    // The Host names requests may carry: the advertised origin, and the loopback names for a listener on loopback.
    void allowHosts();

    std::unique_ptr<ServerContext> m_context;
    std::unique_ptr<HttpServer> m_http;
    RequestGuard m_guard;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace wordloom

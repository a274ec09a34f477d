#pragma once

#include "app/wordloomserver.h"

#include <memory>
#include <string>
#include <string_view>

// One wordloom-server over an in-memory database for the request harnesses, answering raw requests in memory, with
// a signed-in account whose access token a request may carry. Its clock stands still: rate limits and expiry do not
// depend on how fast the fuzzer runs.
class FuzzServer
{
public:
    FuzzServer();

    std::string answer(std::string_view request) { return m_server->answer(request); }
    // The Host header value the server answers.
    const std::string &host() const { return m_host; }
    // A token of a live session of the account; inputs may sign it out, so a new session is started then.
    const std::string &accessToken();

private:
    std::unique_ptr<wordloom::WordloomServer> m_server;
    std::string m_host;
    std::string m_userId;
    std::string m_sessionId;
    std::string m_token;
};

// The one server of a target's run, made by the start-up hook in fuzzserverinitialize.cpp: starting a server (its
// database and account) costs far more than answering one input.
FuzzServer &fuzzServer();

// A request with a Content-Length body (or one chunk of a chunked body) and the given header lines, each ending in
// CRLF.
std::string httpRequest(std::string_view method, std::string_view target, const std::string &headers,
                        std::string_view body, bool chunked);

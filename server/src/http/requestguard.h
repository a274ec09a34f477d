#pragma once

#include <httplib.h>
#include <string>
#include <unordered_set>

namespace wordloom {

// True when every key and value is valid UTF-8.
bool hasOnlyUtf8(const httplib::Params &params);

// Checks every request before it is routed and refuses, with the status set and an empty body (the server's error
// handler writes the body):
// - a Host header that names another origin (421) or none (400), so pages of other sites cannot reach the server
//   through DNS rebinding;
// - a Content-Encoding other than identity (415): compressed bodies would be inflated past every size limit;
// - a path or query string that is not valid UTF-8 (400).
class RequestGuard
{
public:
    // Accepts Host "host:port", and the bare host as well when `portOptional` (the port is the scheme's default).
    void allowHost(const std::string &authorityHost, int port, bool portOptional);
    httplib::Server::HandlerResponse check(const httplib::Request &request, httplib::Response &response) const;

private:
    std::unordered_set<std::string> m_hosts;
};

} // namespace wordloom

/*
 * Screens requests before routing. RequestGuard keeps the set of accepted Host values that
 * allowHost builds, and check tests each request's Host, Content-Encoding, path and query against
 * it. check either refuses the request outright or lets routing go on.
 */
#include "http/requestguard.h"

#include "core/textutil.h"

namespace wordloom {

namespace {

// Handled stops the server from routing the request further. Closing the connection keeps any
// unread body bytes from being parsed as a next request.
httplib::Server::HandlerResponse refuse(httplib::Response &response, int status)
{
    response.status = status;
    response.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
}

} // namespace

bool hasOnlyUtf8(const httplib::Params &params)
{
    for (const auto &[key, value] : params) {
        if (!text::isValidUtf8(key) || !text::isValidUtf8(value)) {
            return false;
        }
    }
    return true;
}

void RequestGuard::allowHost(const std::string &authorityHost, int port, bool portOptional)
{
    // Stored lowercased because check lowercases the Host header before looking it up, so
    // "Example:80" and "example:80" match.
    const std::string host = text::toLowerAscii(authorityHost);
    m_hosts.insert(host + ":" + std::to_string(port));
    if (portOptional) {
        m_hosts.insert(host);
    }
}

httplib::Server::HandlerResponse RequestGuard::check(const httplib::Request &request, httplib::Response &response) const
{
    const auto host = request.headers.find("Host");
    if (host == request.headers.end()) {
        return refuse(response, 400);
    }
    if (!m_hosts.contains(text::toLowerAscii(host->second))) {
        return refuse(response, 421);
    }
    // A header such as " Identity " still passes, because it is trimmed and lowercased first; any
    // other value is refused.
    if (const auto encoding = request.headers.find("Content-Encoding");
        encoding != request.headers.end() && text::toLowerAscii(text::trim(encoding->second)) != "identity") {
        return refuse(response, 415);
    }
    if (!text::isValidUtf8(request.path)) {
        return refuse(response, 400);
    }
    if (!hasOnlyUtf8(request.params)) {
        return refuse(response, 400);
    }
    // Unhandled lets the request go on to the routes.
    return httplib::Server::HandlerResponse::Unhandled;
}

} // namespace wordloom

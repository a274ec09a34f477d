#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

// An absolute URL split into the parts that decide where it leads. Only plain forms are accepted: a scheme, "://",
// a host name or address (IPv6 in brackets), an optional port, and the rest; no user information, no spaces, no
// control characters, no backslashes and no percent-encoding in the host.
struct Url
{
    std::string scheme; // lower case
    std::string host;   // lower case; IPv6 addresses without their brackets
    int port = 0;       // the explicit port, or the scheme's default (80, 443), or 0 when it has neither
    std::string rest;   // path, query and fragment, as given

    static std::optional<Url> parse(std::string_view text);
    // The host as written in an authority: IPv6 addresses in brackets.
    std::string authorityHost() const;
    // scheme://host[:port], the port left out when it is the scheme's default.
    std::string origin() const;
};

// The default port of a scheme: 80 for http, 443 for https, 0 otherwise.
int defaultPort(std::string_view scheme);

} // namespace wordloom

/*
 * Parses absolute URLs into scheme, lower-cased host, port and trailing text, and rebuilds an
 * origin from those parts. The parse fails as a whole at the first rule the text breaks.
 * Url::parse and origin() both call defaultPort, so a port filled in from the scheme is left out
 * again when the origin is printed.
 */
#include "core/url.h"

#include "core/textutil.h"

namespace wordloom {

namespace {

bool isSchemeCharacter(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

bool isHostNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

// Accepts one to five digits in the range 1 to 65535. The length limit keeps std::stoi from
// overflowing, so "0" and "99999" both give no port.
std::optional<int> parsePort(std::string_view digits)
{
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const int port = std::stoi(std::string(digits));
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

} // namespace

int defaultPort(std::string_view scheme)
{
    if (scheme == "http") {
        return 80;
    }
    if (scheme == "https") {
        return 443;
    }
    return 0;
}

std::optional<Url> Url::parse(std::string_view text)
{
    // Spaces, control bytes, DEL and backslashes fail the parse; bytes of 0x80 and above pass this
    // loop.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '\\') {
            return std::nullopt;
        }
    }
    const auto separator = text.find("://");
    if (separator == std::string_view::npos || separator == 0) {
        return std::nullopt;
    }
    Url url;
    for (std::size_t i = 0; i < separator; ++i) {
        if (!isSchemeCharacter(text[i], i == 0)) {
            return std::nullopt;
        }
    }
    url.scheme = text::toLowerAscii(text.substr(0, separator));
    const std::string_view afterScheme = text.substr(separator + 3);
    // rest keeps the '/', '?' or '#' that ends the authority, together with everything after it.
    const auto authorityEnd = afterScheme.find_first_of("/?#");
    const std::string_view authority = afterScheme.substr(0, authorityEnd);
    url.rest = authorityEnd == std::string_view::npos ? std::string() : std::string(afterScheme.substr(authorityEnd));
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host;
    std::string_view portText;
    // A bracketed host may hold only hex digits, ':' and '.'. It may be followed by nothing, or by
    // ':' and a port, so "[::1]:" fails.
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos || close == 1) {
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        if (host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && (after.front() != ':' || after.size() == 1)) {
            return std::nullopt;
        }
        portText = after.empty() ? after : after.substr(1);
    } else {
        // The first colon splits off the port, so an unbracketed "::1" leaves an empty host and
        // fails below.
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                return std::nullopt;
            }
        }
        url.host = text::toLowerAscii(host);
        // After folding, only a-z, digits, '-', '.' and '_' pass, which rules out '%' escapes and
        // non-ASCII hosts.
        for (const char c : url.host) {
            if (!isHostNameCharacter(c)) {
                return std::nullopt;
            }
        }
    }
    if (host.empty()) {
        return std::nullopt;
    }
    url.host = text::toLowerAscii(host);
    if (!portText.empty()) {
        const auto port = parsePort(portText);
        if (!port) {
            return std::nullopt;
        }
        url.port = *port;
    } else {
        url.port = defaultPort(url.scheme);
    }
    return url;
}

std::string Url::authorityHost() const
{
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

std::string Url::origin() const
{
    std::string out = scheme + "://" + authorityHost();
    if (port != 0 && port != defaultPort(scheme)) {
        out += ":" + std::to_string(port);
    }
    return out;
}

} // namespace wordloom

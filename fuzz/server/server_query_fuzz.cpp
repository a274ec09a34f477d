// Query strings and form bodies, and the values the routes read from them. The input is parsed as the router parses
// a form body and a query string; then for every parameter:
// - the request guard's UTF-8 check, and the whole-number reading of paging parameters (in range, or refused);
// - the value as a redirect or provider URL: a URL that parses keeps its origin when its origin is parsed again;
// - the value URL-encoded as redirects carry it, which the library's decoder must give back unchanged.

#include "api/apihttp.h"
#include "core/textutil.h"
#include "core/url.h"
#include "http/requestguard.h"

#include <cstdint>
#include <cstdlib>
#include <httplib.h>

namespace {

void checkInteger(const httplib::Request &request, const std::string &key)
{
    try {
        const auto number = wordloom::apihttp::queryInteger(request, key.c_str(), 7, 1, 500);
        if (number < 1 || number > 500) {
            std::abort();
        }
    } catch (const wordloom::ApiError &error) {
        if (error.status() != 400) {
            std::abort();
        }
    }
}

void checkUrl(const std::string &value)
{
    const auto url = wordloom::Url::parse(value);
    if (!url) {
        return;
    }
    const auto origin = wordloom::Url::parse(url->origin());
    if (!origin || origin->scheme != url->scheme || origin->host != url->host || origin->port != url->port ||
        !origin->rest.empty()) {
        std::abort();
    }
}

void checkEncoding(const std::string &value)
{
    if (httplib::detail::decode_url(wordloom::text::urlEncode(value), true) != value) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    httplib::Request request;
    httplib::detail::parse_query_text(text, request.params);
    (void)wordloom::hasOnlyUtf8(request.params);
    for (const auto &[key, value] : request.params) {
        checkInteger(request, key);
        checkUrl(value);
        checkEncoding(value);
    }
    return 0;
}

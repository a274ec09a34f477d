#include "http/router.h"

#include "http/requestguard.h"

#include <charconv>

namespace wordloom {

namespace {

// The declared Content-Length; 0 when there is none (chunked or read to the end of the connection).
std::size_t declaredLength(const httplib::Request &request)
{
    const std::string value = request.get_header_value("Content-Length");
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    return error == std::errc() && end == value.data() + value.size() ? length : 0;
}

// The status is set with an empty body, so the server's error handler writes it in the route family's shape. The
// connection is closed: the unread rest of the body must not be taken for the next request.
void refuse(httplib::Response &response, int status)
{
    response.status = status;
    response.set_header("Connection", "close");
}

// Reads the body (or the parts of a multipart upload) into a copy of the request, stopping as soon as it grows
// past `limit`. Returns the status to refuse the request with, or 0.
int readBounded(const httplib::Request &request, const httplib::ContentReader &reader, std::size_t limit,
                httplib::Request &into)
{
    if (declaredLength(request) > limit) {
        return 413;
    }
    std::size_t total = 0;
    bool tooLarge = false;
    auto counted = [&](std::size_t length) {
        total += length;
        tooLarge = total > limit;
        return !tooLarge;
    };
    bool complete = false;
    if (request.is_multipart_form_data()) {
        httplib::MultipartFormDataMap::iterator part = into.files.end();
        complete = reader(
            [&](const httplib::MultipartFormData &header) {
                part = into.files.emplace(header.name, header);
                return counted(header.name.size() + header.filename.size() + header.content_type.size());
            },
            [&](const char *data, std::size_t length) {
                if (!counted(length) || part == into.files.end()) {
                    return false;
                }
                part->second.content.append(data, length);
                return true;
            });
    } else {
        complete = reader([&](const char *data, std::size_t length) {
            if (!counted(length)) {
                return false;
            }
            into.body.append(data, length);
            return true;
        });
    }
    if (tooLarge) {
        return 413;
    }
    if (!complete) {
        return 400;
    }
    if (request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
        httplib::detail::parse_query_text(into.body, into.params);
        if (!hasOnlyUtf8(into.params)) {
            return 400;
        }
    }
    return 0;
}

httplib::Server::HandlerWithContentReader bounded(Router::Handler handler, std::size_t limit)
{
    return [handler = std::move(handler), limit](const httplib::Request &request, httplib::Response &response,
                                                 const httplib::ContentReader &reader) {
        httplib::Request withBody = request;
        if (const int status = readBounded(request, reader, limit, withBody); status != 0) {
            refuse(response, status);
            return;
        }
        handler(withBody, response);
    };
}

} // namespace

void Router::get(const std::string &pattern, Handler handler)
{
    m_server.Get(pattern, std::move(handler));
}

void Router::post(const std::string &pattern, Handler handler, std::size_t limit)
{
    m_server.Post(pattern, bounded(std::move(handler), limit));
}

void Router::put(const std::string &pattern, Handler handler, std::size_t limit)
{
    m_server.Put(pattern, bounded(std::move(handler), limit));
}

void Router::patch(const std::string &pattern, Handler handler, std::size_t limit)
{
    m_server.Patch(pattern, bounded(std::move(handler), limit));
}

void Router::del(const std::string &pattern, Handler handler, std::size_t limit)
{
    m_server.Delete(pattern, bounded(std::move(handler), limit));
}

void Router::addFallbacks()
{
    const auto notFound = [](const httplib::Request &, httplib::Response &response) { response.status = 404; };
    post(".*", notFound);
    put(".*", notFound);
    patch(".*", notFound);
    del(".*", notFound);
}

} // namespace wordloom

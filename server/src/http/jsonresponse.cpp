#include "http/jsonresponse.h"

namespace wordloom {

void sendJson(httplib::Response &response, int status, const nlohmann::json &body)
{
    response.status = status;
    // The HTTP library compresses only bodies whose type is exactly "application/json"; the charset parameter,
    // which JSON readers ignore, keeps it from doing so.
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

} // namespace wordloom

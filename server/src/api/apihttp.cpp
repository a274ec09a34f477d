/*
 * Shared plumbing for the /api/v1 routes. authenticate reads the bearer token, verifies it with
 * context.jwt against the current time, and confirms that the token's session still exists for the
 * token's subject. authenticated wraps a route handler so that it runs only with that user id. Any
 * ApiError thrown by the handler becomes a {"detail"} response with the error's status, and any
 * other std::exception is logged and becomes a 500. parseBody, the field readers and queryInteger
 * throw ApiError 400 on bad input, so handlers can read fields inline and let the wrapper send the
 * answer.
 */
#include "api/apihttp.h"

#include "app/servercontext.h"
#include "auth/sessionstore.h"
#include "core/textutil.h"

#include <iostream>

namespace wordloom::apihttp {

namespace {

// The raw body is checked against this depth before parsing, so a deeply nested body is refused
// with 400 and never handed to the JSON parser.
constexpr std::size_t kMaxJsonNesting = 64;

std::string authenticate(ServerContext &context, const httplib::Request &request)
{
    const std::string header = request.get_header_value("Authorization");
    // The size test also refuses a bare "Bearer " with nothing after it. The scheme match ignores
    // case, so "BEARER abc" passes and "abc" is verified.
    if (header.size() <= 7 || text::toLowerAscii(header.substr(0, 7)) != "bearer ") {
        throw ApiError(401, "Not authenticated");
    }
    // Everything after the 7-character scheme is passed as the token. Expiry is judged against
    // context.clock rather than the system clock.
    const auto verified = context.jwt.verify(std::string_view(header).substr(7), context.clock.nowSeconds());
    if (!verified.claims) {
        // Only an expired token gets its own message; every other verification failure reads as an
        // invalid token.
        throw ApiError(401, verified.failure == JwtSigner::Failure::Expired ? "Access token has expired"
                                                                            : "Invalid access token");
    }
    // A signed-out or revoked session ends backend access too, not only at the token's expiry.
    const auto session = SessionStore(context).find(verified.claims->value("session_id", std::string()));
    // The session must belong to the same user named by the token's sub claim, so a valid token
    // cannot be paired with another user's live session.
    const std::string userId = (*verified.claims)["sub"].get<std::string>();
    if (!session || session->userId != userId) {
        throw ApiError(401, "Session has ended; sign in again");
    }
    return userId;
}

} // namespace

httplib::Server::Handler authenticated(ServerContext &context, Handler handler)
{
    // The context is captured by reference, so the ServerContext must outlive the server. The
    // handler is moved into the closure.
    return [&context, handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        try {
            const std::string userId = authenticate(context, request);
            handler(request, response, userId);
        } catch (const ApiError &error) {
            sendDetail(response, error.status(), error.what());
        } catch (const std::exception &error) {
            // The method, path and error text go only to the log; the caller receives a generic
            // sentence.
            std::cerr << "[api] " << request.method << " " << request.path << " failed: " << error.what() << std::endl;
            sendDetail(response, 500, "Internal server error");
        }
    };
}

void sendDetail(httplib::Response &response, int status, const std::string &detail)
{
    sendJson(response, status, {{"detail", detail}});
}

nlohmann::json parseBody(const httplib::Request &request)
{
    if (text::exceedsJsonNesting(request.body, kMaxJsonNesting)) {
        throw ApiError(400, "Request body nests more than 64 levels deep");
    }
    // With exceptions disabled, malformed JSON yields a discarded value instead of throwing, which
    // is tested next.
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded()) {
        throw ApiError(400, "Request body is not valid JSON");
    }
    // Valid JSON that is an array, string, number or literal is still refused, so the field
    // readers can always call find on an object.
    if (!body.is_object()) {
        throw ApiError(400, "Request body must be a JSON object");
    }
    return body;
}

std::optional<std::string> optionalString(const nlohmann::json &body, const char *key)
{
    const auto it = body.find(key);
    // An explicit null is treated exactly like an absent key, so {"name": null} gives nullopt
    // rather than a type error.
    if (it == body.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw ApiError(400, std::string("Field '") + key + "' must be a string");
    }
    return it->get<std::string>();
}

// A null or missing field reports "is required". A present field of the wrong type already fails
// in optionalString with "must be a string".
std::string requiredString(const nlohmann::json &body, const char *key)
{
    auto value = optionalString(body, key);
    if (!value) {
        throw ApiError(400, std::string("Field '") + key + "' is required");
    }
    return *value;
}

std::optional<bool> optionalBool(const nlohmann::json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_boolean()) {
        throw ApiError(400, std::string("Field '") + key + "' must be true or false");
    }
    return it->get<bool>();
}

// The same rule as requiredString: null counts as missing, and a non-boolean value fails in
// optionalBool.
bool requiredBool(const nlohmann::json &body, const char *key)
{
    auto value = optionalBool(body, key);
    if (!value) {
        throw ApiError(400, std::string("Field '") + key + "' is required");
    }
    return *value;
}

std::int64_t queryInteger(const httplib::Request &request, const char *key, std::int64_t fallback, std::int64_t min,
                          std::int64_t max)
{
    if (!request.has_param(key)) {
        return fallback;
    }
    const std::string value = request.get_param_value(key);
    // Only unsigned decimal digits are accepted, at most 9 of them, so std::stoll can neither
    // overflow nor throw. "0050" gives 50, while "-1", "+5", "1e3" and "" are all refused.
    const bool digits =
        !value.empty() && value.size() <= 9 && value.find_first_not_of("0123456789") == std::string::npos;
    // The -1 is only a placeholder for the non-digit case; that case is refused by the !digits
    // test whatever min is.
    const std::int64_t number = digits ? std::stoll(value) : -1;
    if (!digits || number < min || number > max) {
        throw ApiError(400, std::string("Query parameter '") + key + "' must be a whole number from " +
                                std::to_string(min) + " to " + std::to_string(max));
    }
    return number;
}

} // namespace wordloom::apihttp

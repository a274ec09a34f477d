#pragma once

#include "auth/sessionstore.h"
#include "auth/userstore.h"
#include "http/jsonresponse.h"

#include <functional>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wordloom {

struct ServerContext;

// Helpers shared by the identity-service routes under /auth/v1.
namespace authhttp {

// Wraps a handler so AuthError, OAuth-style errors and unexpected failures become error responses.
httplib::Server::Handler route(std::function<void(const httplib::Request &, httplib::Response &)> handler);

// The request body as a JSON object; AuthError 400 bad_json otherwise, also when it nests more than 64 levels.
nlohmann::json parseBody(const httplib::Request &request);
// A string member, absent when missing or null; AuthError 400 bad_json when it has another type.
std::optional<std::string> optionalString(const nlohmann::json &body, const char *key);
// The e-mail of a request body, trimmed and lower-cased; empty when absent.
std::string normalisedEmail(const nlohmann::json &body);

using wordloom::sendJson;

struct Caller
{
    UserRecord user;
    SessionInfo session;
};

// Verifies the bearer access token and its session: 401 no_authorization, 403 bad_jwt, 403 session_not_found,
// 403 user_not_found.
Caller requireCaller(ServerContext &context, const httplib::Request &request);

// The redirect_to query value when it points at the program's own scheme, a loopback address (any port) or the
// server's own origin; otherwise the server's own origin, so nothing redirects to another site.
std::string resolveRedirect(const ServerContext &context, const std::string &candidate);

// Appends key=value pairs (values URL-encoded) to a URL's query or fragment.
std::string withQuery(const std::string &url, const std::vector<std::pair<std::string, std::string>> &pairs);
std::string withFragment(const std::string &url, const std::vector<std::pair<std::string, std::string>> &pairs);

// Checks a PKCE challenge as sent by a client; throws AuthError 400 validation_failed on a bad pair.
// Returns true when the request carries a challenge.
bool validateChallenge(const std::optional<std::string> &challenge, const std::optional<std::string> &method);

void checkPasswordPolicy(const std::string &password);

// Counts a request to `route` from the caller's address and, when given, for the e-mail address; AuthError 429
// over_request_rate_limit when either has had too many this minute.
void limitRate(ServerContext &context, const httplib::Request &request, const std::string &route,
               const std::string &email);

} // namespace authhttp
} // namespace wordloom

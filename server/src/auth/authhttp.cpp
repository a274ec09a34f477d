/*
 * Shared plumbing for the /auth/v1 handlers. route() wraps each handler so that a thrown
 * AuthError, an OAuthStyleError or any other std::exception becomes an error response, and the
 * other helpers report problems by throwing AuthError for that wrapper to render. Request bodies
 * pass through parseBody and then optionalString or normalisedEmail. requireCaller turns a bearer
 * header into the user and session it names, using the context's signer, clock and both stores.
 * resolveRedirect, withQuery and withFragment build the Location URLs that flows send back, while
 * validateChallenge, checkPasswordPolicy and limitRate check input before anything is written.
 */
#include "auth/authhttp.h"

#include "app/servercontext.h"
#include "auth/autherror.h"
#include "core/textutil.h"
#include "core/url.h"

#include <iostream>

namespace wordloom::authhttp {

namespace {

// Passed to text::exceedsJsonNesting on the raw text, so a body nested deeper than this is refused
// before the JSON parser ever sees it.
constexpr std::size_t kMaxJsonNesting = 64;
constexpr std::size_t kMinPasswordLength = 6;
// The upper bound is compared with the byte size and the lower bound with code points. So 73 ASCII
// characters are refused, while a 72-byte password of multi-byte letters is accepted even though
// it has fewer than 72 characters.
constexpr std::size_t kMaxPasswordLength = 72;

// The first pair gets `separator` and every later pair gets '&'. For example, ("x", '?',
// {{"a","1"},{"b","2"}}) gives x?a=1&b=2. With no pairs the URL comes back unchanged, with no
// separator added.
std::string appendPairs(const std::string &url, char separator,
                        const std::vector<std::pair<std::string, std::string>> &pairs)
{
    std::string out = url;
    bool first = true;
    for (const auto &[key, value] : pairs) {
        out.push_back(first ? separator : '&');
        first = false;
        out += text::urlEncode(key) + "=" + text::urlEncode(value);
    }
    return out;
}

} // namespace

// The catch clauses are tried in order: AuthError, then OAuthStyleError, then any std::exception.
// For the last, the what() text goes only to stderr with method and path, and the client gets a
// fixed 500 unexpected_failure.
httplib::Server::Handler route(std::function<void(const httplib::Request &, httplib::Response &)> handler)
{
    return [handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        try {
            handler(request, response);
        } catch (const AuthError &error) {
            renderAuthError(request, response, error);
        } catch (const OAuthStyleError &error) {
            renderOAuthStyleError(response, error);
        } catch (const std::exception &error) {
            std::cerr << "[auth] " << request.method << " " << request.path << " failed: " << error.what() << std::endl;
            renderAuthError(request, response, AuthError(500, "unexpected_failure", "Unexpected failure"));
        }
    };
}

nlohmann::json parseBody(const httplib::Request &request)
{
    if (text::exceedsJsonNesting(request.body, kMaxJsonNesting)) {
        throw AuthError(400, "bad_json", "Could not parse request body as JSON: nested too deeply");
    }
    // With exceptions turned off (third argument false), malformed input yields a discarded value
    // instead of throwing, and that is answered with its own bad_json message.
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded()) {
        throw AuthError(400, "bad_json", "Could not parse request body as JSON: malformed JSON");
    }
    // Arrays, strings and numbers parse fine but are refused here, so callers can use find() and
    // value() on the result as an object.
    if (!body.is_object()) {
        throw AuthError(400, "bad_json", "Could not parse request body as JSON: expected an object");
    }
    return body;
}

std::optional<std::string> optionalString(const nlohmann::json &body, const char *key)
{
    const auto it = body.find(key);
    // A JSON null counts as absent, so {"email": null} and {} behave alike.
    if (it == body.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw AuthError(400, "bad_json",
                        std::string("Could not parse request body as JSON: \"") + key + "\" must be a string");
    }
    return it->get<std::string>();
}

std::string normalisedEmail(const nlohmann::json &body)
{
    return text::toLowerAscii(text::trim(optionalString(body, "email").value_or("")));
}

Caller requireCaller(ServerContext &context, const httplib::Request &request)
{
    // The scheme must be "bearer " in any letter case, followed by a token with no space or tab.
    // "Bearer " alone fails the size check, and "Bearer a b" fails the whitespace search that
    // starts at offset 7.
    const std::string header = request.get_header_value("Authorization");
    if (header.size() <= 7 || text::toLowerAscii(header.substr(0, 7)) != "bearer " ||
        header.find_first_of(" \t", 7) != std::string::npos) {
        throw AuthError(401, "no_authorization", "This endpoint requires a valid Bearer token");
    }
    const auto verified = context.jwt.verify(std::string_view(header).substr(7), context.clock.nowSeconds());
    if (!verified.claims) {
        // Only the Expired failure changes the message text; every other failure reason gets the
        // same 403 bad_jwt message.
        const bool expired = verified.failure == JwtSigner::Failure::Expired;
        throw AuthError(403, "bad_jwt",
                        expired ? "invalid JWT: unable to parse or verify signature, token has expired"
                                : "invalid JWT: unable to parse or verify signature");
    }
    const auto &claims = *verified.claims;
    UserStore users(context);
    // A valid signature is not enough: the sub claim must still name a stored user, otherwise the
    // request gets 403 user_not_found.
    auto user = users.findById(claims["sub"].get<std::string>());
    if (!user) {
        throw AuthError(403, "user_not_found", "User from sub claim in JWT does not exist");
    }
    SessionStore sessions(context);
    // A missing session_id claim becomes an empty id, which is passed to the store like any other
    // id.
    const auto sessionId = claims.value("session_id", std::string());
    auto session = sessions.find(sessionId);
    // The session must belong to the user named by sub, so a real session id taken from another
    // user's account is answered session_not_found.
    if (!session || session->userId != user->id) {
        throw AuthError(403, "session_not_found", "Session from session_id claim in JWT does not exist");
    }
    return {std::move(*user), std::move(*session)};
}

std::string resolveRedirect(const ServerContext &context, const std::string &candidate)
{
    // Compared part by part after parsing: a prefix check would let http://127.0.0.1:1@attacker.example/ through.
    const auto target = Url::parse(candidate);
    const auto own = Url::parse(context.publicUrl);
    const bool allowed =
        target && (target->scheme == "wordloom" ||
                   (target->scheme == "http" &&
                    (target->host == "127.0.0.1" || target->host == "localhost" || target->host == "::1")) ||
                   (own && target->scheme == own->scheme && target->host == own->host && target->port == own->port));
    return allowed ? candidate : context.publicUrl + "/";
}

std::string withQuery(const std::string &url, const std::vector<std::pair<std::string, std::string>> &pairs)
{
    // Everything from '#' on is dropped before the query is extended, and '&' is used when a '?'
    // is already there. For example, ("app/cb?x=1#y", {{"code","c"}}) gives app/cb?x=1&code=c.
    const auto hash = url.find('#');
    const std::string base = url.substr(0, hash);
    return appendPairs(base, base.find('?') == std::string::npos ? '?' : '&', pairs);
}

std::string withFragment(const std::string &url, const std::vector<std::pair<std::string, std::string>> &pairs)
{
    // An existing fragment is replaced, not extended: the URL is cut at its first '#' before the
    // new fragment is added.
    return appendPairs(url.substr(0, url.find('#')), '#', pairs);
}

bool validateChallenge(const std::optional<std::string> &challenge, const std::optional<std::string> &method)
{
    // Neither value present means a flow without PKCE, and false is returned; exactly one of the
    // two present is a client error.
    if (!challenge && !method) {
        return false;
    }
    if (!challenge || !method) {
        throw AuthError(400, "validation_failed", "PKCE flow requires code_challenge_method and code_challenge");
    }
    // The method is compared in lower case, so S256 and s256 both pass; the OAuth authorize route
    // stores the lower-cased form.
    const std::string lowerMethod = text::toLowerAscii(*method);
    if (lowerMethod != "s256" && lowerMethod != "plain") {
        throw AuthError(400, "validation_failed", "Invalid code_challenge_method");
    }
    // The challenge must be 43 to 128 characters drawn only from A-Z, a-z, 0-9 and -._~. A single
    // character outside that set gets the same length message as a 42-character value.
    if (challenge->size() < 43 || challenge->size() > 128 ||
        challenge->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~") !=
            std::string::npos) {
        throw AuthError(400, "validation_failed", "code challenge has to be between 43 and 128 characters");
    }
    return true;
}

void checkPasswordPolicy(const std::string &password)
{
    if (password.size() > kMaxPasswordLength) {
        throw AuthError(400, "validation_failed", "Password cannot be longer than 72 characters");
    }
    // Five two-byte letters are 10 bytes, which passes the byte check, but only 5 code points, so
    // the password is answered 422 weak_password with the reasons list.
    if (text::codePointCount(password) < kMinPasswordLength) {
        throw AuthError(422, "weak_password", "Password should be at least 6 characters.",
                        {{"weak_password", {{"reasons", nlohmann::json::array({"length"})}}}});
    }
}

void limitRate(ServerContext &context, const httplib::Request &request, const std::string &route,
               const std::string &email)
{
    // One key is the route plus the client address and the other is the route plus the e-mail,
    // each with its own per-minute limit. Because && stops early, the e-mail key is counted only
    // when the address key passed, and never for an empty e-mail.
    const bool allowed = context.rateLimiter.allow(route + " from " + request.remote_addr,
                                                   context.config.authRequestsPerClientPerMinute) &&
                         (email.empty() || context.rateLimiter.allow(route + " for " + email,
                                                                     context.config.authRequestsPerAddressPerMinute));
    if (!allowed) {
        throw AuthError(429, "over_request_rate_limit", "Request rate limit reached");
    }
}

} // namespace wordloom::authhttp

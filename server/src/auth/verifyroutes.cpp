/*
 * Completes e-mailed verifications. POST /auth/v1/verify takes a typed code with its address, or a
 * token hash, in a JSON body and answers with a session. GET /auth/v1/verify is the link target
 * and always answers with a 303 redirect. Both map the requested type to stored code kinds with
 * kindsForType, consume the code through OtpStore and mark the account's e-mail confirmed. Both
 * then sign the user in through TokenIssuer, except that the link redirects with a stored flow's
 * auth code when the code carries one. Both count against the "verify" rate limit.
 */
#include "app/servercontext.h"
#include "auth/autherror.h"
#include "auth/authhttp.h"
#include "auth/authroutes.h"
#include "auth/flowstore.h"
#include "auth/otpstore.h"
#include "auth/tokenissuer.h"
#include "http/router.h"

namespace wordloom {

namespace {

// The stored code kinds a verification type accepts, in the order they are tried.
std::optional<std::vector<std::string>> kindsForType(const std::string &type)
{
    // An invite is completed with a stored "signup" code.
    if (type == "signup" || type == "invite") {
        return std::vector<std::string>{"signup"};
    }
    if (type == "magiclink") {
        return std::vector<std::string>{"magiclink"};
    }
    if (type == "recovery") {
        return std::vector<std::string>{"recovery"};
    }
    if (type == "email") {
        // A plain "email" verification tries signup codes first, then magic-link codes.
        return std::vector<std::string>{"signup", "magiclink"};
    }
    if (type == "email_change") {
        // A recognised type, so it passes the unsupported-type check, but it offers an empty list
        // of kinds.
        return std::vector<std::string>{};
    }
    // nullopt marks an unknown type, as distinct from the empty list above.
    return std::nullopt;
}

std::string amrFor(const std::string &kind)
{
    // Only recovery gets its own method in the session; signup and magic-link codes both give
    // "otp".
    return kind == "recovery" ? "recovery" : "otp";
}

void verifyPost(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    const auto body = authhttp::parseBody(request);
    // Counted before any validation, so malformed requests use up the allowance as well.
    authhttp::limitRate(context, request, "verify", authhttp::normalisedEmail(body));
    const auto type = authhttp::optionalString(body, "type");
    if (!type || type->empty()) {
        throw AuthError(400, "validation_failed", "Verify requires a verification type");
    }
    const auto kinds = kindsForType(*type);
    if (!kinds) {
        throw AuthError(400, "validation_failed", "Unsupported verification type");
    }
    const auto tokenHash = authhttp::optionalString(body, "token_hash");
    const auto token = authhttp::optionalString(body, "token");
    OtpStore otps(context);
    std::optional<OtpStore::Consumed> consumed;
    if (tokenHash) {
        // Client metadata such as gotrue_meta_security may come along; naming an address or a code may not.
        for (const char *key : {"email", "phone", "token", "redirect_to"}) {
            // A null value counts as absent, so a client library that sends these keys as null is
            // still accepted.
            if (body.contains(key) && !body[key].is_null()) {
                throw AuthError(400, "validation_failed", "Only the token_hash and type should be provided");
            }
        }
        consumed = otps.consumeHash(*tokenHash, *kinds);
        if (!consumed) {
            throw AuthError(403, "otp_expired", "Email link is invalid or has expired");
        }
    } else {
        if (!token || token->empty()) {
            throw AuthError(400, "validation_failed", "Verify requires either a token or a token hash");
        }
        const std::string email = authhttp::normalisedEmail(body);
        if (email.empty()) {
            throw AuthError(400, "validation_failed", "Verify requires an email address or a token hash");
        }
        consumed = otps.consumeCode(email, *token, *kinds);
        if (!consumed) {
            throw AuthError(403, "otp_expired", "Token has expired or is invalid");
        }
    }
    UserStore users(context);
    // The address is confirmed for every consumed kind, magic link and recovery included.
    users.confirmEmail(consumed->userId);
    if (consumed->flowId) {
        // This path signs in directly, so a flow tied to the code is removed rather than handed
        // out.
        FlowStore(context).remove(*consumed->flowId);
    }
    const auto user = users.findById(consumed->userId);
    // An account deleted between consuming the code and this read gets the same answer as a bad
    // code.
    if (!user) {
        throw AuthError(403, "otp_expired", "Token has expired or is invalid");
    }
    authhttp::sendJson(response, 200, TokenIssuer(context).signIn(*user, amrFor(consumed->kind)));
}

// The target of the e-mailed link: answers with a redirect carrying the tokens, a PKCE code or the error.
void verifyLink(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    authhttp::limitRate(context, request, "verify", "");
    const std::string token = request.get_param_value("token");
    const std::string type = request.get_param_value("type");
    // The "pkce_" prefix only changes the shape of errors: PKCE links carry the error in both the
    // query and the fragment, other links only in the fragment.
    const bool pkceLink = token.starts_with("pkce_");
    // Resolved once and used by every outcome, success or failure.
    std::string redirectTo = authhttp::resolveRedirect(context, request.get_param_value("redirect_to"));
    const auto fail = [&]() {
        const std::vector<std::pair<std::string, std::string>> error = {
            {"error", "access_denied"},
            {"error_code", "otp_expired"},
            {"error_description", "Email link is invalid or has expired"}};
        std::string location = pkceLink ? authhttp::withQuery(redirectTo, error) : redirectTo;
        auto fragment = error;
        // The empty "sb" marker closes the error fragment just as it does the success fragment.
        fragment.emplace_back("sb", "");
        response.status = 303;
        response.set_header("Location", authhttp::withFragment(location, fragment));
    };
    const auto kinds = kindsForType(type);
    // A missing token or an unknown type fails exactly like a bad code, so the redirect does not
    // say which one it was.
    if (token.empty() || !kinds) {
        fail();
        return;
    }
    const auto consumed = OtpStore(context).consumeHash(token, *kinds);
    if (!consumed) {
        fail();
        return;
    }
    UserStore users(context);
    users.confirmEmail(consumed->userId);
    const auto user = users.findById(consumed->userId);
    if (!user) {
        fail();
        return;
    }
    FlowStore flows(context);
    // The flow is used only if the code recorded one and it still exists; otherwise this falls
    // through to a direct sign-in.
    if (const auto flow = consumed->flowId ? flows.find(*consumed->flowId) : std::nullopt) {
        response.status = 303;
        response.set_header("Location", authhttp::withQuery(redirectTo, {{"code", flow->authCode}}));
        return;
    }
    // The numbers become decimal strings in the fragment. type is the consumed kind, so an "email"
    // link that matched a signup code reports "signup".
    const auto session = TokenIssuer(context).signIn(*user, amrFor(consumed->kind));
    response.status = 303;
    response.set_header(
        "Location",
        authhttp::withFragment(redirectTo, {{"access_token", session["access_token"].get<std::string>()},
                                            {"expires_at", std::to_string(session["expires_at"].get<std::int64_t>())},
                                            {"expires_in", std::to_string(session["expires_in"].get<std::int64_t>())},
                                            {"refresh_token", session["refresh_token"].get<std::string>()},
                                            {"sb", ""},
                                            {"token_type", "bearer"},
                                            {"type", consumed->kind}}));
}

} // namespace

void registerVerifyRoutes(Router &routes, ServerContext &context)
{
    // The same path takes the typed code by POST and the mailed link by GET.
    routes.post("/auth/v1/verify", authhttp::route([&context](const auto &request, auto &response) {
                    verifyPost(context, request, response);
                }));
    routes.get("/auth/v1/verify", authhttp::route([&context](const auto &request, auto &response) {
                   verifyLink(context, request, response);
               }));
}

} // namespace wordloom

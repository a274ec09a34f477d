/*
 * Serves the signed-in user's own account over HTTP: reading it, changing its password and
 * metadata, and ending sessions. Each handler resolves the caller with authhttp::requireCaller,
 * which gives both the user record and the session the request came from. Rejections leave as
 * AuthError exceptions for the authhttp::route wrapper to turn into responses. registerUserRoutes
 * captures the context by reference, so the context must outlive the router.
 */
#include "app/servercontext.h"
#include "auth/autherror.h"
#include "auth/authhttp.h"
#include "auth/authroutes.h"
#include "auth/otpstore.h"
#include "auth/userjson.h"
#include "http/router.h"

namespace wordloom {

namespace {

// All rejections (bad "data", a different e-mail, the password policy, a reused password) come
// before the first write, so a rejected request changes nothing.
void updateUser(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    const auto caller = authhttp::requireCaller(context, request);
    const auto body = authhttp::parseBody(request);
    const auto password = authhttp::optionalString(body, "password");
    const auto email = authhttp::optionalString(body, "email");
    // An absent or null "data" is ignored, but a string, number or array there is refused as a
    // malformed body.
    if (body.contains("data") && !body["data"].is_null() && !body["data"].is_object()) {
        throw AuthError(400, "bad_json", "Could not parse request body as JSON: \"data\" must be an object");
    }
    // An "email" that matches the current address, as authhttp::normalisedEmail reads it, is
    // accepted and does nothing; only a different address is refused.
    if (email && authhttp::normalisedEmail(body) != caller.user.email) {
        throw AuthError(422, "validation_failed", "Changing the e-mail address is not supported by this server");
    }
    UserStore users(context);
    if (password) {
        authhttp::checkPasswordPolicy(*password);
        // The reuse check runs only when the account has a stored hash, so an account without one
        // can set any password that passes the policy.
        if (caller.user.passwordHash && context.hasher.verify(caller.user.passwordHash, *password)) {
            throw AuthError(422, "same_password", "New password should be different from the old password.");
        }
        users.setPassword(caller.user.id, context.hasher.hash(*password));
        // A new password ends every other session and voids codes still pending.
        SessionStore(context).removeOthersOfUser(caller.user.id, caller.session.id);
        OtpStore(context).removeAllOfUser(caller.user.id);
    }
    if (body.contains("data") && body["data"].is_object()) {
        users.mergeMetadata(caller.user.id, body["data"]);
    }
    // Re-read so the reply shows the merged metadata and the new updated_at; requireCaller has
    // just shown that the row exists.
    authhttp::sendJson(response, 200, userToJson(*users.findById(caller.user.id)));
}

void logout(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    // Checked before authentication, so an unsupported scope gets 400 even without a valid token.
    const std::string scope = request.has_param("scope") ? request.get_param_value("scope") : "global";
    if (scope != "global" && scope != "local" && scope != "others") {
        throw AuthError(400, "validation_failed", "Unsupported logout scope \"" + scope + "\"");
    }
    const auto caller = authhttp::requireCaller(context, request);
    SessionStore sessions(context);
    // "global" also removes the calling session, "local" removes only it, and "others" keeps it
    // and removes the rest.
    if (scope == "global") {
        sessions.removeAllOfUser(caller.user.id);
    } else if (scope == "local") {
        sessions.remove(caller.session.id);
    } else {
        sessions.removeOthersOfUser(caller.user.id, caller.session.id);
    }
    // Success has no body.
    response.status = 204;
}

} // namespace

void registerUserRoutes(Router &routes, ServerContext &context)
{
    routes.get("/auth/v1/user", authhttp::route([&context](const auto &request, auto &response) {
                   authhttp::sendJson(response, 200, userToJson(authhttp::requireCaller(context, request).user));
               }));
    routes.put("/auth/v1/user", authhttp::route([&context](const auto &request, auto &response) {
                   updateUser(context, request, response);
               }));
    routes.post("/auth/v1/logout", authhttp::route([&context](const auto &request, auto &response) {
                    logout(context, request, response);
                }));
}

} // namespace wordloom

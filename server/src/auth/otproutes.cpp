/*
 * Serves the two e-mail code endpoints: one for a sign-in or sign-up code, one for a
 * password-recovery code. Each handler parses the body, applies the per-route rate limit,
 * validates the address and the optional PKCE pair, and takes the address's send slot through
 * OtpStore. Only after that does it create users, flows and messages, so a refused request leaves
 * nothing behind. When the body carries a valid code challenge, startFlow records a flow, and
 * OtpStore uses its id to mark the mailed link as a PKCE one. Both endpoints answer a success with
 * an empty JSON object.
 */
#include "app/servercontext.h"
#include "auth/autherror.h"
#include "auth/authhttp.h"
#include "auth/authroutes.h"
#include "auth/flowstore.h"
#include "auth/otpstore.h"
#include "core/textutil.h"
#include "http/router.h"

namespace wordloom {

namespace {

// Returns no flow when the pair is absent or does not validate, and the caller then sends an
// ordinary link. The method is lower-cased before it is stored, so "S256" and "s256" are kept
// alike.
std::optional<std::string> startFlow(ServerContext &context, const nlohmann::json &body, const std::string &kind,
                                     const UserRecord &user, const std::string &redirectTo)
{
    const auto challenge = authhttp::optionalString(body, "code_challenge");
    const auto method = authhttp::optionalString(body, "code_challenge_method");
    if (!authhttp::validateChallenge(challenge, method)) {
        return std::nullopt;
    }
    return FlowStore(context).create(kind, "email", user.id, *challenge, text::toLowerAscii(*method), redirectTo).id;
}

void sendCode(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    const auto body = authhttp::parseBody(request);
    const std::string email = authhttp::normalisedEmail(body);
    authhttp::limitRate(context, request, "otp", email);
    bool createUser = true;
    // An absent or null value keeps the default of true. Any non-boolean value is refused as
    // malformed JSON.
    if (body.contains("create_user") && !body["create_user"].is_null()) {
        if (!body["create_user"].is_boolean()) {
            throw AuthError(400, "bad_json", "Could not parse request body as JSON: \"create_user\" must be a boolean");
        }
        createUser = body["create_user"].get<bool>();
    }
    if (email.empty()) {
        throw AuthError(400, "validation_failed", "One of email or phone must be set");
    }
    UserStore users(context);
    // An address that fails the format check is not looked up. With create_user false it is
    // therefore refused as otp_disabled (422) before the format error below is reached.
    auto user = text::isValidEmail(email) ? users.findByEmail(email) : std::nullopt;
    if (!user && !createUser) {
        throw AuthError(422, "otp_disabled", "Signups not allowed for otp");
    }
    if (!text::isValidEmail(email)) {
        throw AuthError(400, "validation_failed", "Unable to validate email address: invalid format");
    }
    // Validate the PKCE pair before anything is created or sent.
    authhttp::validateChallenge(authhttp::optionalString(body, "code_challenge"),
                                authhttp::optionalString(body, "code_challenge_method"));
    OtpStore otps(context);
    // Taken before a user is created, so a request refused with 429 does not leave a new account
    // behind.
    otps.claimSendSlot(email);
    if (!user) {
        nlohmann::json metadata =
            body.contains("data") && body["data"].is_object() ? body["data"] : nlohmann::json::object();
        user = users.create(email, std::nullopt, metadata, "email", false);
    }
    // A confirmed account gets a sign-in link. A new or still unconfirmed one gets a sign-up
    // confirmation, which is also recorded on the user below.
    const std::string kind = user->isConfirmed() ? "magiclink" : "signup";
    const std::string redirectTo = authhttp::resolveRedirect(context, request.get_param_value("redirect_to"));
    otps.send(*user, kind, redirectTo, startFlow(context, body, kind, *user, redirectTo));
    if (kind == "signup") {
        users.markConfirmationSent(user->id);
    }
    authhttp::sendJson(response, 200, nlohmann::json::object());
}

void recover(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    const auto body = authhttp::parseBody(request);
    const std::string email = authhttp::normalisedEmail(body);
    authhttp::limitRate(context, request, "recover", email);
    if (email.empty()) {
        throw AuthError(400, "validation_failed", "Password recovery requires an email");
    }
    if (!text::isValidEmail(email)) {
        throw AuthError(400, "validation_failed", "Unable to validate email address: invalid format");
    }
    authhttp::validateChallenge(authhttp::optionalString(body, "code_challenge"),
                                authhttp::optionalString(body, "code_challenge_method"));
    UserStore users(context);
    // Unknown addresses get the same answers, also 429 for a second request too soon, so the endpoint does not reveal
    // who has an account.
    OtpStore otps(context);
    otps.claimSendSlot(email);
    // A missing account ends here with the same empty 200 answer, after its send slot was already
    // taken above.
    if (const auto user = users.findByEmail(email)) {
        const std::string redirectTo = authhttp::resolveRedirect(context, request.get_param_value("redirect_to"));
        otps.send(*user, "recovery", redirectTo, startFlow(context, body, "recovery", *user, redirectTo));
        users.markRecoverySent(user->id);
    }
    authhttp::sendJson(response, 200, nlohmann::json::object());
}

} // namespace

void registerOtpRoutes(Router &routes, ServerContext &context)
{
    // Both routes are POST. Each lambda holds a reference to context, so the context must outlive
    // the router.
    routes.post("/auth/v1/otp", authhttp::route([&context](const auto &request, auto &response) {
                    sendCode(context, request, response);
                }));
    routes.post("/auth/v1/recover", authhttp::route([&context](const auto &request, auto &response) {
                    recover(context, request, response);
                }));
}

} // namespace wordloom

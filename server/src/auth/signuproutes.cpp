/*
 * Serves password sign-up, resending of sign-up confirmations and the public settings document.
 * signUp checks the whole request before it touches any account and hashes the password in every
 * case. It then takes one of three paths: a confirmed address gets an error or a disguised user,
 * an unconfirmed one is taken over by the new sign-up and mailed again, and a new one is created.
 * A new account is then either signed in at once or mailed a confirmation, depending on
 * config.confirmEmail. Mails go through OtpStore, and a PKCE sign-up also opens a flow so the
 * mailed link leads to a code exchange.
 */
#include "app/servercontext.h"
#include "auth/autherror.h"
#include "auth/authhttp.h"
#include "auth/authroutes.h"
#include "auth/flowstore.h"
#include "auth/otpstore.h"
#include "auth/tokenissuer.h"
#include "auth/userjson.h"
#include "core/textutil.h"
#include "http/router.h"

namespace wordloom {

namespace {

// An empty address is reported apart from a malformed one, both with status 400.
void requireValidEmail(const std::string &email)
{
    if (email.empty()) {
        throw AuthError(400, "validation_failed", "An email address is required");
    }
    if (!text::isValidEmail(email)) {
        throw AuthError(400, "validation_failed", "Unable to validate email address: invalid format");
    }
}

void signUp(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    const auto body = authhttp::parseBody(request);
    const std::string email = authhttp::normalisedEmail(body);
    authhttp::limitRate(context, request, "signup", email);
    const auto password = authhttp::optionalString(body, "password");
    nlohmann::json metadata = nlohmann::json::object();
    // data may be absent or null. Any other value that is not an object is refused as malformed
    // JSON.
    if (body.contains("data") && !body["data"].is_null()) {
        if (!body["data"].is_object()) {
            throw AuthError(400, "bad_json", "Could not parse request body as JSON: \"data\" must be an object");
        }
        metadata = body["data"];
    }
    const auto challenge = authhttp::optionalString(body, "code_challenge");
    const auto method = authhttp::optionalString(body, "code_challenge_method");
    requireValidEmail(email);
    if (!password || password->empty()) {
        throw AuthError(400, "validation_failed", "Signup requires a valid password");
    }
    authhttp::checkPasswordPolicy(*password);
    // True only when a valid challenge pair was given, and only then does the lambda below
    // dereference challenge and method.
    const bool pkce = authhttp::validateChallenge(challenge, method);
    const std::string redirectTo = authhttp::resolveRedirect(context, request.get_param_value("redirect_to"));

    // Hashed on every path, so the time taken does not tell whether the address has an account.
    const std::string passwordHash = context.hasher.hash(*password);
    UserStore users(context);
    OtpStore otps(context);
    auto sendConfirmation = [&](const UserRecord &user) {
        std::optional<std::string> flowId;
        if (pkce) {
            flowId = FlowStore(context)
                         .create("signup", "email", user.id, *challenge, text::toLowerAscii(*method), redirectTo)
                         .id;
        }
        otps.send(user, "signup", redirectTo, flowId);
        users.markConfirmationSent(user.id);
    };

    if (auto existing = users.findByEmail(email)) {
        if (existing->isConfirmed()) {
            // Without e-mail confirmation a new sign-up would answer with tokens, so the duplicate
            // is reported openly. With confirmation on, the answer is a 200 shaped like a fresh
            // sign-up's.
            if (!context.config.confirmEmail) {
                throw AuthError(422, "user_already_exists", "User already registered");
            }
            authhttp::sendJson(response, 200, obfuscatedUserJson(*existing, context.clock.nowIso()));
            return;
        }
        // May throw 429 before the account is changed, so a repeat that comes too early leaves the
        // previous password in place.
        otps.claimSendSlot(email);
        // Until the address is confirmed, the latest sign-up decides the password and name: whoever signed up
        // first cannot plant a password for the address's owner.
        users.resetUnconfirmed(existing->id, passwordHash, metadata);
        sendConfirmation(*existing);
        // Read back after the reset and the send, so the JSON shows the new metadata and the
        // confirmation-sent state.
        authhttp::sendJson(response, 200, userToJson(*users.findById(existing->id)));
        return;
    }

    const UserRecord user = users.create(email, passwordHash, metadata, "email", !context.config.confirmEmail);
    // Without confirmation the answer is a signed-in session instead of a user object, and no mail
    // is sent. A new account claims no send slot, but send records the send time, so a resend
    // within 60 seconds gets 429.
    if (!context.config.confirmEmail) {
        authhttp::sendJson(response, 200, TokenIssuer(context).signIn(user, "password"));
        return;
    }
    sendConfirmation(user);
    authhttp::sendJson(response, 200, userToJson(*users.findById(user.id)));
}

void resend(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    const auto body = authhttp::parseBody(request);
    const std::string type = authhttp::optionalString(body, "type").value_or("");
    // Four types are accepted, but only signup sends anything. The others end in the same empty
    // 200.
    if (type != "signup" && type != "email_change" && type != "sms" && type != "phone_change") {
        throw AuthError(400, "validation_failed",
                        "Missing one of these types: signup, email_change, sms, phone_change");
    }
    const std::string email = authhttp::normalisedEmail(body);
    authhttp::limitRate(context, request, "resend", email);
    if ((type == "signup" || type == "email_change") && email.empty()) {
        throw AuthError(400, "validation_failed", "Type provided requires an email address");
    }
    if (type == "signup") {
        // Every address takes its turn, so the answers do not tell which ones have an unconfirmed account.
        OtpStore otps(context);
        otps.claimSendSlot(email);
        UserStore users(context);
        // Only an existing, unconfirmed account is mailed. No flow is passed, so the link carries
        // no "pkce_" marker.
        if (auto user = users.findByEmail(email); user && !user->isConfirmed()) {
            const std::string redirectTo = authhttp::resolveRedirect(context, request.get_param_value("redirect_to"));
            otps.send(*user, "signup", redirectTo, std::nullopt);
            users.markConfirmationSent(user->id);
        }
    }
    authhttp::sendJson(response, 200, nlohmann::json::object());
}

} // namespace

void registerSignUpRoutes(Router &routes, ServerContext &context)
{
    routes.post("/auth/v1/signup", authhttp::route([&context](const auto &request, auto &response) {
                    signUp(context, request, response);
                }));
    routes.post("/auth/v1/resend", authhttp::route([&context](const auto &request, auto &response) {
                    resend(context, request, response);
                }));
    routes.get("/auth/v1/settings", authhttp::route([&context](const auto &, auto &response) {
                   authhttp::sendJson(
                       response, 200,
                       {{"external", {{"email", true}, {"google", context.config.dev}, {"apple", context.config.dev}}},
                        {"disable_signup", false},
                        {"mailer_autoconfirm", !context.config.confirmEmail},
                        {"phone_autoconfirm", false},
                        {"saml_enabled", false}});
               }));
}

} // namespace wordloom

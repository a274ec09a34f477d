/*
 * Serves the token endpoint and picks the grant from the grant_type query parameter: password
 * sign-in, refresh-token rotation through SessionStore, or exchange of a PKCE auth code taken from
 * FlowStore. Every successful grant ends in TokenIssuer, which builds the session response.
 * Failures are thrown as AuthError or OAuthStyleError. The rate limit runs before any grant looks
 * at the body.
 */
#include "app/servercontext.h"
#include "auth/autherror.h"
#include "auth/authhttp.h"
#include "auth/authroutes.h"
#include "auth/flowstore.h"
#include "auth/tokenissuer.h"
#include "core/crypto.h"
#include "core/textutil.h"
#include "http/router.h"

namespace wordloom {

namespace {

// Tokens shorter than this are refused without a database lookup.
constexpr std::size_t kMinRefreshTokenLength = 12;
// Bounds on the verifier length. They are checked before the flow is taken, so a verifier of the
// wrong length does not use up the flow.
constexpr std::size_t kMinVerifierLength = 43;
constexpr std::size_t kMaxVerifierLength = 128;

nlohmann::json passwordGrant(ServerContext &context, const nlohmann::json &body)
{
    const std::string email = authhttp::normalisedEmail(body);
    const std::string password = authhttp::optionalString(body, "password").value_or("");
    if (email.empty()) {
        throw AuthError(400, "validation_failed", "missing email or phone");
    }
    UserStore users(context);
    const auto user = users.findByEmail(email);
    // Unknown account, wrong password and a provider-only account all answer alike, and take as long.
    if (!context.hasher.verify(user ? user->passwordHash : std::nullopt, password)) {
        throw AuthError(400, "invalid_credentials", "Invalid login credentials");
    }
    // Checked only after the password, so only someone who knows the password learns that an
    // address is unconfirmed.
    if (!user->isConfirmed()) {
        throw AuthError(400, "email_not_confirmed", "Email not confirmed");
    }
    return TokenIssuer(context).signIn(*user, "password");
}

nlohmann::json refreshGrant(ServerContext &context, const nlohmann::json &body)
{
    const std::string token = authhttp::optionalString(body, "refresh_token").value_or("");
    if (token.empty()) {
        // A missing token gets the OAuth-style error, and a too-short one gets the validation
        // error.
        throw OAuthStyleError("invalid_request", "refresh_token required");
    }
    if (token.size() < kMinRefreshTokenLength) {
        throw AuthError(400, "validation_failed", "Refresh token is not valid");
    }
    SessionStore sessions(context);
    const auto rotation = sessions.rotate(token);
    // NotFound and AlreadyUsed end the request. AlreadyUsed means rotate has already deleted the
    // session.
    switch (rotation.outcome) {
    case SessionStore::RotateOutcome::NotFound:
        throw AuthError(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    case SessionStore::RotateOutcome::AlreadyUsed:
        throw AuthError(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    case SessionStore::RotateOutcome::Rotated:
        break;
    }
    const auto session = sessions.find(rotation.sessionId);
    // The session or its user may have been deleted since the token was issued. Both cases get the
    // same answer.
    const auto user = session ? UserStore(context).findById(session->userId) : std::nullopt;
    if (!session || !user) {
        throw AuthError(400, "session_not_found", "Invalid Refresh Token: No Valid Session Found");
    }
    // This is the token rotate returned, which within the grace interval is the session's current
    // one rather than a new one.
    return TokenIssuer(context).sessionResponse(*user, *session, rotation.refreshToken);
}

nlohmann::json pkceGrant(ServerContext &context, const nlohmann::json &body)
{
    const std::string authCode = authhttp::optionalString(body, "auth_code").value_or("");
    const std::string verifier = authhttp::optionalString(body, "code_verifier").value_or("");
    if (authCode.empty() || verifier.empty()) {
        throw AuthError(400, "validation_failed",
                        "invalid request: both auth code and code verifier should be non-empty");
    }
    if (verifier.size() < kMinVerifierLength || verifier.size() > kMaxVerifierLength) {
        throw AuthError(400, "validation_failed", "code verifier has to be between 43 and 128 characters");
    }
    // The flow is used up by this exchange, whatever its outcome: a wrong verifier cannot be tried again, and of
    // two exchanges of one code in parallel only one finds it.
    const auto flow = FlowStore(context).takeByAuthCode(authCode);
    // A flow without a user, or one with the "implicit" method, cannot be exchanged here.
    if (!flow || !flow->userId || flow->codeChallengeMethod == "implicit") {
        throw AuthError(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
    }
    // Checked after taking the flow, so an expired flow is gone as well.
    if (context.clock.nowSeconds() - flow->createdAt > kFlowLifetimeSeconds) {
        throw AuthError(422, "flow_state_expired", "invalid flow state, flow state has expired");
    }
    const std::string computed =
        flow->codeChallengeMethod == "plain" ? verifier : crypto::base64Url(crypto::sha256(verifier));
    if (!crypto::constantTimeEqual(computed, flow->codeChallenge)) {
        throw AuthError(400, "bad_code_verifier", "code challenge does not match previously saved code verifier");
    }
    const auto user = UserStore(context).findById(*flow->userId);
    if (!user) {
        throw AuthError(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
    }
    // Sign-up, magic-link and other e-mail flows sign in as "otp". OAuth and recovery flows keep
    // their own names.
    const std::string method = flow->kind == "oauth" ? "oauth" : flow->kind == "recovery" ? "recovery" : "otp";
    return TokenIssuer(context).signIn(*user, method);
}

} // namespace

void registerTokenRoutes(Router &routes, ServerContext &context)
{
    routes.post("/auth/v1/token", authhttp::route([&context](const auto &request, auto &response) {
                    const std::string grant = request.get_param_value("grant_type");
                    const auto body = authhttp::parseBody(request);
                    // Only the password grant adds the address to the rate-limit key. Other grants
                    // pass an empty string.
                    authhttp::limitRate(context, request, "token",
                                        grant == "password" ? authhttp::normalisedEmail(body) : std::string());
                    if (grant == "password") {
                        authhttp::sendJson(response, 200, passwordGrant(context, body));
                    } else if (grant == "refresh_token") {
                        authhttp::sendJson(response, 200, refreshGrant(context, body));
                    } else if (grant == "pkce") {
                        authhttp::sendJson(response, 200, pkceGrant(context, body));
                    } else {
                        // An unknown or missing grant type is refused with 400.
                        throw AuthError(400, "invalid_credentials", "unsupported_grant_type");
                    }
                }));
}

} // namespace wordloom

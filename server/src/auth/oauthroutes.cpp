/*
 * Serves the browser side of provider sign-in when config.dev is set. /auth/v1/authorize records
 * an oauth flow and redirects to a local consent page; a GET shows that page, and its POST either
 * cancels or signs in the typed address. A flow with a code challenge ends by sending its auth
 * code to redirect_to for a later exchange, while one without ends with session tokens in the URL
 * fragment. Without config.dev only the authorize route is registered, and it answers
 * provider_disabled.
 */
#include "app/servercontext.h"
#include "auth/autherror.h"
#include "auth/authhttp.h"
#include "auth/authroutes.h"
#include "auth/flowstore.h"
#include "auth/tokenissuer.h"
#include "core/textutil.h"
#include "http/router.h"

namespace wordloom {

namespace {

constexpr const char *kConsentPath = "/auth/v1/provider-stand-in";

std::string providerTitle(const std::string &provider)
{
    // Any provider other than apple gets the other title; authorize only creates flows for the two
    // accepted provider names.
    return provider == "apple" ? "Apple" : "Google";
}

// The local stand-in for the provider's consent page: the user picks the e-mail the provider would report and
// continues or cancels.
std::string consentPage(const FlowState &flow, const std::string &email, const std::string &problem)
{
    // Every value placed in the HTML (problem text, flow id and the typed address) goes through
    // htmlEscape, because the address comes straight from form input.
    const std::string title = providerTitle(flow.provider);
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Sign in with " + title +
                       "</title></head>\n<body style=\"font-family:sans-serif;max-width:28em;margin:3em auto\">\n"
                       "<h1>Sign in with " +
                       title + "</h1>\n<p>This is the local stand-in for " + title +
                       "'s sign-in page. Continuing signs you in with the address below.</p>\n";
    if (!problem.empty()) {
        page += "<p style=\"color:#b00020\">" + text::htmlEscape(problem) + "</p>\n";
    }
    // The form posts the flow id back as state, and the button pressed arrives as action=continue
    // or action=cancel for answerConsent to read.
    page += "<form method=\"post\" action=\"" + std::string(kConsentPath) +
            "\">\n<input type=\"hidden\" name=\"state\" value=\"" + text::htmlEscape(flow.id) +
            "\">\n<label>E-mail <input type=\"email\" name=\"email\" value=\"" + text::htmlEscape(email) +
            "\"></label>\n<p><button type=\"submit\" name=\"action\" value=\"continue\">Continue</button>\n"
            "<button type=\"submit\" name=\"action\" value=\"cancel\">Cancel</button></p>\n</form>\n</body></html>\n";
    return page;
}

void authorize(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    const std::string provider = request.get_param_value("provider");
    if (provider != "google" && provider != "apple") {
        throw AuthError(400, "validation_failed", "Unsupported provider: provider is not enabled");
    }
    std::optional<std::string> challenge;
    std::optional<std::string> method;
    if (request.has_param("code_challenge")) {
        challenge = request.get_param_value("code_challenge");
    }
    if (request.has_param("code_challenge_method")) {
        method = request.get_param_value("code_challenge_method");
    }
    // A flow with a checked challenge stores the challenge and the lower-cased method. One without
    // stores an empty challenge and the method implicit, which answerConsent later uses to choose
    // between a code and tokens.
    const bool pkce = authhttp::validateChallenge(challenge, method);
    // redirect_to is filtered before it is stored, so every later redirect from this flow goes to
    // an allowed target; a missing parameter is filtered as an empty candidate.
    const std::string redirectTo = authhttp::resolveRedirect(context, request.get_param_value("redirect_to"));
    const auto flow = FlowStore(context).create("oauth", provider, std::nullopt, pkce ? *challenge : "",
                                                pkce ? text::toLowerAscii(*method) : "implicit", redirectTo);
    response.status = 302;
    // The consent URL is built on publicUrl and carries only the flow id as state; no user is
    // attached to the flow yet.
    response.set_header("Location", context.publicUrl + kConsentPath + "?state=" + flow.id);
}

std::optional<FlowState> liveFlow(ServerContext &context, const std::string &id)
{
    auto flow = FlowStore(context).find(id);
    // A flow is live only while its kind is oauth and its age is at most kFlowLifetimeSeconds:
    // with 300, a flow created at t=1000 is served at 1300 and refused at 1301. Expired rows are
    // left for purgeExpiredRecords.
    if (!flow || flow->kind != "oauth" || context.clock.nowSeconds() - flow->createdAt > kFlowLifetimeSeconds) {
        return std::nullopt;
    }
    return flow;
}

void sendExpiredPage(httplib::Response &response)
{
    response.status = 404;
    response.set_content("<!DOCTYPE html>\n<html><body><p>This sign-in request has expired. Start the sign-in again "
                         "from the application.</p></body></html>\n",
                         "text/html; charset=utf-8");
}

void showConsent(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    const auto flow = liveFlow(context, request.get_param_value("state"));
    if (!flow) {
        sendExpiredPage(response);
        return;
    }
    // The e-mail field is prefilled with an address built from the provider name, and the user can
    // change it before continuing.
    response.set_content(consentPage(*flow, flow->provider + ".user@example.com", ""), "text/html; charset=utf-8");
}

void answerConsent(ServerContext &context, const httplib::Request &request, httplib::Response &response)
{
    const auto flow = liveFlow(context, request.get_param_value("state"));
    if (!flow) {
        sendExpiredPage(response);
        return;
    }
    FlowStore flows(context);
    // Anything other than action=continue, including a missing action, cancels. The flow is
    // removed and the error goes to redirect_to, both in the query and, with an empty sb entry
    // added, in the fragment.
    if (request.get_param_value("action") != "continue") {
        flows.remove(flow->id);
        const std::vector<std::pair<std::string, std::string>> error = {
            {"error", "access_denied"},
            {"error_code", "access_denied"},
            {"error_description", "The user cancelled the sign-in"}};
        auto fragment = error;
        fragment.emplace_back("sb", "");
        response.status = 302;
        response.set_header("Location", authhttp::withFragment(authhttp::withQuery(flow->redirectTo, error), fragment));
        return;
    }
    const std::string email = text::toLowerAscii(text::trim(request.get_param_value("email")));
    // An invalid address re-renders the form with status 400 and keeps the flow, so the user can
    // correct it while the flow is still live.
    if (!text::isValidEmail(email)) {
        response.status = 400;
        response.set_content(consentPage(*flow, email, "Enter a valid e-mail address."), "text/html; charset=utf-8");
        return;
    }
    UserStore users(context);
    // An unknown address gets a new user created with the flow's provider, while a known user is
    // kept and only has the address confirmed.
    auto user = users.findByEmail(email);
    if (!user) {
        user = users.create(email, std::nullopt, nlohmann::json::object(), flow->provider, true);
    } else {
        // The provider vouches for the address.
        users.confirmEmail(user->id);
    }
    response.status = 302;
    // For PKCE the user is attached to the flow and the row stays stored until the client
    // exchanges flow.authCode, which takeByAuthCode then deletes.
    if (flow->codeChallengeMethod != "implicit") {
        flows.setUser(flow->id, user->id);
        response.set_header("Location", authhttp::withQuery(flow->redirectTo, {{"code", flow->authCode}}));
        return;
    }
    // Implicit flows are removed before signing in. The user is read again by id so the record
    // passed to signIn includes the confirmation just written.
    flows.remove(flow->id);
    const auto session = TokenIssuer(context).signIn(*users.findById(user->id), "oauth");
    // Tokens go in the fragment, which browsers do not send to servers. The expiry numbers from
    // the signIn result are written as decimal strings.
    response.set_header(
        "Location", authhttp::withFragment(flow->redirectTo,
                                           {{"access_token", session["access_token"].get<std::string>()},
                                            {"expires_at", std::to_string(session["expires_at"].get<std::int64_t>())},
                                            {"expires_in", std::to_string(session["expires_in"].get<std::int64_t>())},
                                            {"refresh_token", session["refresh_token"].get<std::string>()},
                                            {"sb", ""},
                                            {"token_type", "bearer"}}));
}

} // namespace

void registerOAuthRoutes(Router &routes, ServerContext &context)
{
    // The stand-in page signs in whatever address is typed into it: a development shortcut only.
    if (!context.config.dev) {
        // With dev off, authorize always answers 400 provider_disabled and neither consent route
        // is registered, so this page can sign no one in.
        routes.get("/auth/v1/authorize", authhttp::route([](const auto &, auto &) {
                       throw AuthError(400, "provider_disabled", "Provider sign-in is not configured on this server");
                   }));
        return;
    }
    // Each handler goes through authhttp::route, so AuthError thrown by authorize, such as an
    // unsupported provider or a bad challenge, becomes an error response.
    routes.get("/auth/v1/authorize", authhttp::route([&context](const auto &request, auto &response) {
                   authorize(context, request, response);
               }));
    routes.get(kConsentPath, authhttp::route([&context](const auto &request, auto &response) {
                   showConsent(context, request, response);
               }));
    routes.post(kConsentPath, authhttp::route([&context](const auto &request, auto &response) {
                    answerConsent(context, request, response);
                }));
}

} // namespace wordloom

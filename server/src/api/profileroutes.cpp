/*
 * Authenticated profile routes: reading the profile, partly updating full_name and
 * user_instructions, and reading the credit balance. The PATCH handler validates both fields
 * before any write, then reads the profile back so the response shows what was stored.
 */
#include "api/apihttp.h"
#include "api/apiroutes.h"
#include "api/profilestore.h"
#include "app/servercontext.h"
#include "core/textutil.h"
#include "http/router.h"

namespace wordloom {

namespace {

// Limits are counted in Unicode code points, not bytes.
constexpr std::size_t kMaxFullNameLength = 200;
constexpr std::size_t kMaxInstructionsLength = 10000;

// An absent field is skipped. UTF-8 validity is checked before counting, so the code point count
// is well defined. For example, 200 four-byte emoji count as 200 characters and pass the 200
// limit, though they take 800 bytes.
void checkText(const std::optional<std::string> &value, const char *field, std::size_t maxLength)
{
    if (!value) {
        return;
    }
    if (!text::isValidUtf8(*value)) {
        throw ApiError(400, std::string("Field '") + field + "' is not valid UTF-8");
    }
    if (text::codePointCount(*value) > maxLength) {
        throw ApiError(400, std::string("Field '") + field + "' is longer than " + std::to_string(maxLength) +
                                " characters");
    }
}

} // namespace

void registerProfileRoutes(Router &routes, ServerContext &context)
{
    routes.get("/api/v1/profile",
               apihttp::authenticated(context, [&context](const auto &, auto &response, const std::string &userId) {
                   apihttp::sendJson(response, 200, ProfileStore(context).profile(userId));
               }));
    routes.patch("/api/v1/profile", apihttp::authenticated(context, [&context](const auto &request, auto &response,
                                                                               const std::string &userId) {
                     const auto body = apihttp::parseBody(request);
                     // A null or missing field leaves the stored value unchanged; an empty string
                     // is a real value and is written.
                     const auto fullName = apihttp::optionalString(body, "full_name");
                     const auto instructions = apihttp::optionalString(body, "user_instructions");
                     // Both fields are checked before the store is touched, so an invalid
                     // user_instructions never leaves a new full_name written.
                     checkText(fullName, "full_name", kMaxFullNameLength);
                     checkText(instructions, "user_instructions", kMaxInstructionsLength);
                     ProfileStore profiles(context);
                     profiles.update(userId, fullName, instructions);
                     apihttp::sendJson(response, 200, profiles.profile(userId));
                 }));
    routes.get("/api/v1/usage/credits",
               apihttp::authenticated(context, [&context](const auto &, auto &response, const std::string &userId) {
                   apihttp::sendJson(response, 200, ProfileStore(context).credits(userId));
               }));
}

} // namespace wordloom

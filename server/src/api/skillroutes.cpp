/*
 * Authenticated create, read, update and delete routes for skills. Creation requires every field
 * and validates each one, then checks that the slug is free and inserts inside one transaction. An
 * update applies only the fields present and never changes the slug. Update and delete go through
 * ownSkill, which refuses system skills with 403. The list and single-skill reads can return
 * system skills, and the list response counts them apart from the user's own.
 */
#include "api/apihttp.h"
#include "api/apiroutes.h"
#include "api/skillstore.h"
#include "app/servercontext.h"
#include "core/crypto.h"
#include "core/textutil.h"
#include "http/router.h"

#include <regex>

namespace wordloom {

namespace {

constexpr std::size_t kMaxNameLength = 100;
constexpr std::size_t kMaxSlugLength = 64;
constexpr std::size_t kMaxDescriptionLength = 500;
constexpr std::size_t kMinContentLength = 10;
constexpr std::size_t kMaxContentLength = 50000;
// This list must stay in step with the sentence in checkCategory that spells the categories out
// for the client.
constexpr const char *kCategories[] = {"video", "image", "text", "communication", "social", "code", "custom"};

// Length is counted in code points after a UTF-8 check. For example, "héllo wörld" is 11
// characters and passes the content minimum of 10, though it is 13 bytes.
void checkLength(const std::string &value, const char *field, std::size_t min, std::size_t max)
{
    if (!text::isValidUtf8(value)) {
        throw ApiError(400, std::string("Field '") + field + "' is not valid UTF-8");
    }
    const std::size_t length = text::codePointCount(value);
    if (length < min || length > max) {
        throw ApiError(400, std::string("Field '") + field + "' must be " + std::to_string(min) + " to " +
                                std::to_string(max) + " characters long");
    }
}

void checkCategory(const std::string &category)
{
    for (const char *known : kCategories) {
        if (category == known) {
            return;
        }
    }
    throw ApiError(400, "Unknown category '" + category +
                            "'; use one of video, image, text, communication, social, code, custom");
}

void checkSlug(const std::string &slug)
{
    static const std::regex pattern("^[a-z0-9-]+$");
    // The pattern allows only ASCII, so the byte size equals the character count. The size test
    // runs before the regex, so overlong input is refused without matching.
    if (slug.empty() || slug.size() > kMaxSlugLength || !std::regex_match(slug, pattern)) {
        throw ApiError(400, "Slug must be 1 to 64 characters of lowercase letters, numbers and hyphens");
    }
    // "auto" matches the pattern but is refused explicitly.
    if (slug == "auto") {
        throw ApiError(400, "The slug 'auto' is reserved");
    }
}

// An id that findVisible cannot see gives 404. A visible system skill gives 403, so a user can
// read system skills but not change or delete them.
SkillRecord ownSkill(ServerContext &context, const std::string &userId, const std::string &id)
{
    auto skill = SkillStore(context).findVisible(userId, id);
    if (!skill) {
        throw ApiError(404, "Skill not found");
    }
    if (skill->isSystem()) {
        throw ApiError(403, "System skills are read-only");
    }
    return *skill;
}

void listSkills(ServerContext &context, httplib::Response &response, const std::string &userId)
{
    const auto skills = SkillStore(context).listFor(userId);
    nlohmann::json rows = nlohmann::json::array();
    std::int64_t systemCount = 0;
    for (const auto &skill : skills) {
        rows.push_back(skill.toSummaryJson());
        // Every listed skill is either a system skill or not, so user_count below is the total
        // minus systemCount.
        systemCount += skill.isSystem() ? 1 : 0;
    }
    const auto total = static_cast<std::int64_t>(skills.size());
    apihttp::sendJson(
        response, 200,
        {{"skills", rows}, {"total", total}, {"system_count", systemCount}, {"user_count", total - systemCount}});
}

void createSkill(ServerContext &context, const httplib::Request &request, httplib::Response &response,
                 const std::string &userId)
{
    const auto body = apihttp::parseBody(request);
    SkillRecord skill;
    // All six fields are required. The first missing or wrongly typed one is reported, and
    // is_active must be a real boolean.
    skill.name = apihttp::requiredString(body, "name");
    skill.slug = apihttp::requiredString(body, "slug");
    skill.description = apihttp::requiredString(body, "description");
    skill.category = apihttp::requiredString(body, "category");
    skill.content = apihttp::requiredString(body, "content");
    skill.isActive = apihttp::requiredBool(body, "is_active");
    // Every check runs before the database is touched, so an invalid request never opens the
    // transaction.
    checkLength(skill.name, "name", 1, kMaxNameLength);
    checkSlug(skill.slug);
    checkLength(skill.description, "description", 1, kMaxDescriptionLength);
    checkCategory(skill.category);
    checkLength(skill.content, "content", kMinContentLength, kMaxContentLength);
    SkillStore skills(context);
    Transaction transaction(context.db);
    // The slug test and the insert share one transaction. A taken slug throws before commit, so
    // nothing is written.
    if (skills.slugTaken(userId, skill.slug)) {
        throw ApiError(409, "A skill with the slug '" + skill.slug + "' already exists");
    }
    skill.id = crypto::uuid();
    skill.userId = userId;
    // Author and version are always set by the server; values for them in the body are never read.
    skill.author = "user";
    skill.version = "1.0";
    // A new skill starts with equal created and updated timestamps.
    skill.createdAt = skill.updatedAt = context.clock.nowIso();
    skills.insert(skill);
    transaction.commit();
    apihttp::sendJson(response, 201, skill.toJson());
}

void updateSkill(ServerContext &context, const httplib::Request &request, httplib::Response &response,
                 const std::string &userId)
{
    const auto body = apihttp::parseBody(request);
    // The body is parsed before the ownership check, so malformed JSON is answered with 400 even
    // for an unknown skill id.
    SkillRecord skill = ownSkill(context, userId, request.matches[1]);
    // Each field is changed only when present and non-null, and it is validated by the same rules
    // as on creation.
    if (auto name = apihttp::optionalString(body, "name")) {
        checkLength(*name, "name", 1, kMaxNameLength);
        skill.name = *name;
    }
    if (auto description = apihttp::optionalString(body, "description")) {
        checkLength(*description, "description", 1, kMaxDescriptionLength);
        skill.description = *description;
    }
    if (auto category = apihttp::optionalString(body, "category")) {
        checkCategory(*category);
        skill.category = *category;
    }
    if (auto content = apihttp::optionalString(body, "content")) {
        checkLength(*content, "content", kMinContentLength, kMaxContentLength);
        skill.content = *content;
    }
    if (auto active = apihttp::optionalBool(body, "is_active")) {
        skill.isActive = *active;
    }
    // The slug is the skill's stable handle: an update never changes it, whatever the body says.
    skill.updatedAt = context.clock.nowIso();
    SkillStore(context).update(skill);
    apihttp::sendJson(response, 200, skill.toJson());
}

} // namespace

void registerSkillRoutes(Router &routes, ServerContext &context)
{
    // The captured segment becomes request.matches[1] in the GET, PUT and DELETE handlers below.
    const std::string one = R"(/api/v1/skills/([^/]+))";
    routes.get("/api/v1/skills",
               apihttp::authenticated(context, [&context](const auto &, auto &response, const std::string &userId) {
                   listSkills(context, response, userId);
               }));
    routes.post("/api/v1/skills", apihttp::authenticated(context, [&context](const auto &request, auto &response,
                                                                             const std::string &userId) {
                    createSkill(context, request, response, userId);
                }));
    routes.get(one, apihttp::authenticated(
                        context, [&context](const auto &request, auto &response, const std::string &userId) {
                            // A single read uses findVisible without ownSkill, so system skills
                            // can be fetched here.
                            const auto skill = SkillStore(context).findVisible(userId, request.matches[1]);
                            if (!skill) {
                                throw ApiError(404, "Skill not found");
                            }
                            apihttp::sendJson(response, 200, skill->toJson());
                        }));
    routes.put(one, apihttp::authenticated(context,
                                           [&context](const auto &request, auto &response, const std::string &userId) {
                                               updateSkill(context, request, response, userId);
                                           }));
    routes.del(one, apihttp::authenticated(context,
                                           [&context](const auto &request, auto &response, const std::string &userId) {
                                               const auto skill = ownSkill(context, userId, request.matches[1]);
                                               // The record is removed by the id found through
                                               // ownSkill, after both the visibility and system
                                               // checks have passed.
                                               SkillStore(context).remove(skill.id);
                                               response.status = 204;
                                           }));
}

} // namespace wordloom

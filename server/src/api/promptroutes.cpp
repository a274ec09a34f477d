/*
 * Serves the prompt generation endpoint and the list of target models. generate validates the body
 * and picks a skill, either the slug named or a system skill by category, then reserves one credit
 * and asks context.engine to improve the draft. It then writes the history entry and reads the
 * remaining balance in one transaction before keeping the credit. Any throw before keep() refunds
 * the credit through CreditReservation's destructor, and engine failures are reported as 502.
 */
#include "api/apihttp.h"
#include "api/apiroutes.h"
#include "api/creditreservation.h"
#include "api/historystore.h"
#include "api/profilestore.h"
#include "api/skillstore.h"
#include "app/servercontext.h"
#include "core/crypto.h"
#include "core/textutil.h"
#include "engine/promptengine.h"
#include "engine/skilldetector.h"
#include "engine/targetmodels.h"
#include "http/router.h"

namespace wordloom {

namespace {

constexpr std::size_t kMaxDraftLength = 20000;
constexpr std::int64_t kGenerationCost = 1;

// A named slug must be found for this user, or the request fails with 404 quoting the slug;
// automatic selection happens only when no slug is given.
SkillRecord resolveSkill(ServerContext &context, const std::string &userId, const std::optional<std::string> &slug,
                         const std::string &draft, const TargetModelSpec &target)
{
    SkillStore skills(context);
    if (slug) {
        auto skill = skills.findBySlug(userId, *slug);
        if (!skill) {
            throw ApiError(404, "Skill '" + *slug + "' not found");
        }
        return *skill;
    }
    // An image or video generator as target decides the kind of prompt; otherwise the draft does.
    const bool visualTarget = target.category == "image" || target.category == "video";
    // A target whose category is "image" chooses the image skill whatever the draft says; only
    // other targets run detectCategory on the draft.
    const std::string category = visualTarget ? target.category : detectCategory(draft);
    if (auto skill = skills.systemSkillForCategory(category)) {
        return *skill;
    }
    // When the chosen category has no system skill, the text system skill is used. 500 is reached
    // only when that one is missing too.
    if (auto skill = skills.systemSkillForCategory("text")) {
        return *skill;
    }
    throw ApiError(500, "No system skill is available for automatic detection");
}

std::int64_t estimateTokens(const std::string &input, const std::string &output)
{
    // Adds the byte lengths of both texts and divides by 4, rounding up. For example, 10 + 5 bytes
    // gives (15 + 3) / 4 = 4.
    return static_cast<std::int64_t>((input.size() + output.size() + 3) / 4);
}

void generate(ServerContext &context, const httplib::Request &request, httplib::Response &response,
              const std::string &userId)
{
    const auto body = apihttp::parseBody(request);
    const std::string draft = apihttp::requiredString(body, "text");
    const auto slug = apihttp::optionalString(body, "skill_slug");
    const auto targetId = apihttp::optionalString(body, "target_model");
    // The values of auto_detect and stream are not kept; reading them makes a non-boolean,
    // non-null value fail with 400.
    apihttp::optionalBool(body, "auto_detect");
    apihttp::optionalBool(body, "stream");
    // Validity is checked first, so trim and the code point count only ever see well-formed UTF-8.
    if (!text::isValidUtf8(draft)) {
        throw ApiError(400, "Field 'text' is not valid UTF-8");
    }
    // A whitespace-only draft is refused like an empty one.
    if (text::trim(draft).empty()) {
        throw ApiError(400, "Field 'text' must not be empty");
    }
    if (text::codePointCount(draft) > kMaxDraftLength) {
        throw ApiError(400, "Field 'text' is longer than 20000 characters");
    }
    // With no target_model in the body, the "general" model is looked up.
    const auto target = findTargetModel(targetId.value_or("general"));
    if (!target) {
        throw ApiError(400, "Unknown target model '" + *targetId + "'");
    }
    const SkillRecord skill = resolveSkill(context, userId, slug, draft, *target);
    ProfileStore profiles(context);
    // The credit is reserved only after input, target and skill have all been checked, so those
    // failures cost nothing. A balance that cannot pay stops the request with 402 before the
    // engine is called.
    CreditReservation reservation(profiles, userId, kGenerationCost);

    GenerationRequest generation{draft,
                                 {skill.slug, skill.name, skill.category, skill.content, skill.isSystem()},
                                 *target,
                                 profiles.instructions(userId)};
    std::string improved;
    try {
        // An EngineError becomes 502. As the exception leaves, the reservation's destructor
        // refunds the credit.
        improved = context.engine->improve(generation);
    } catch (const EngineError &error) {
        throw ApiError(502, error.what());
    }

    HistoryEntry entry{crypto::uuid(),
                       userId,
                       draft,
                       improved,
                       estimateTokens(draft, improved),
                       skill.name,
                       skill.slug,
                       target->id,
                       context.clock.nowIso()};
    // The history record is written, or the reserved credit given back.
    Transaction transaction(context.db);
    HistoryStore(context).insert(entry);
    // Read after the charge, so the balance already includes this generation's cost; 5 credits
    // before the call are reported as 4.
    const std::int64_t remaining = profiles.remainingCredits(userId);
    transaction.commit();
    // The credit is kept only after the commit succeeds; if insert or commit throws, the
    // reservation refunds it.
    reservation.keep();

    apihttp::sendJson(response, 200,
                      {{"original_text", draft},
                       {"improved_text", improved},
                       {"skill_used", skill.slug},
                       {"skill_name", skill.name},
                       {"tokens_used", entry.tokensUsed},
                       {"credits_remaining", remaining},
                       {"target_model", targetId ? nlohmann::json(target->id) : nlohmann::json(nullptr)}});
}

} // namespace

void registerPromptRoutes(Router &routes, ServerContext &context)
{
    // The model list needs a valid session but does not depend on which user asks.
    routes.get("/api/v1/prompts/target-models",
               apihttp::authenticated(context, [](const auto &, auto &response, const std::string &) {
                   nlohmann::json models = nlohmann::json::array();
                   for (const auto &model : targetModels()) {
                       models.push_back({{"id", model.id}, {"name", model.name}, {"category", model.category}});
                   }
                   apihttp::sendJson(response, 200, {{"models", models}});
               }));
    routes.post(
        "/api/v1/prompts/generate",
        apihttp::authenticated(context, [&context](const auto &request, auto &response, const std::string &userId) {
            generate(context, request, response, userId);
        }));
}

} // namespace wordloom

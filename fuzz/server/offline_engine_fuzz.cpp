// Any draft, skill, target and personal instructions through the offline engine. Fields (NUL-separated): draft,
// skill category, skill template, target model id or category, personal instructions.
//
// The rewrite goes back to the client inside a JSON answer, so whenever the inputs are valid UTF-8 the rewrite must
// be too: the JSON writer refuses anything else, and the route would fail.

#include "engine/offlineengine.h"
#include "engine/targetmodels.h"
#include "fuzzfields.h"

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

bool isJsonText(const std::string &value)
{
    try {
        (void)nlohmann::json(value).dump();
        return true;
    } catch (const nlohmann::json::exception &) {
        return false;
    }
}

wordloom::TargetModelSpec targetFor(const std::string &field)
{
    if (auto known = wordloom::findTargetModel(field)) {
        return *known;
    }
    return {field, field, field};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzFields fields(data, size);
    wordloom::GenerationRequest request;
    request.draft = fields[0];
    request.skill = {"fuzz-skill", "Fuzz skill", fields[1], fields[2], fields[1] != "custom"};
    request.target = targetFor(fields[3]);
    request.instructions = fields[4];
    const bool textInputs = isJsonText(request.draft) && isJsonText(request.skill.category) &&
                            isJsonText(request.skill.content) && isJsonText(request.target.category) &&
                            isJsonText(request.instructions);
    wordloom::OfflineEngine engine;
    const std::string rewrite = engine.improve(request);
    if (textInputs && !isJsonText(rewrite)) {
        std::abort();
    }
    return 0;
}

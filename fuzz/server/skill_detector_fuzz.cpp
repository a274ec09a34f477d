// Any draft text through the skill detector: it must always name one of its categories.

#include "engine/skilldetector.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::set<std::string> categories = {"text", "code", "image", "video", "communication", "social"};
    const std::string draft(reinterpret_cast<const char *>(data), size);
    if (!categories.contains(wordloom::detectCategory(draft))) {
        std::abort();
    }
    return 0;
}

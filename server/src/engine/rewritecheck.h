#pragma once

#include "engine/promptengine.h"

#include <string>
#include <string_view>

namespace wordloom {

// Why a model's reply to "rewrite this draft" is not a rewrite of it.
enum class RewriteFault
{
    None,
    // Nothing but white space (after a lead-in such as "Here is the improved prompt:").
    Empty,
    // Opens like a chat assistant's reply or refusal: "Sure", "Certainly", "As an AI", "I'm sorry", "I can't"...
    AssistantReply,
    // Keeps less than a quarter of the draft's distinctive words: a different subject, or another language.
    DropsTheDraft,
    // The draft asks a question and the reply asks for nothing any more: it answers instead of rewriting.
    AnswersTheQuestion,
};

struct RewriteCheck
{
    RewriteFault fault = RewriteFault::None;
    // The reply without a lead-in line that only announces the rewrite; meaningful when fault is None.
    std::string rewrite;
};

// Conservative checks of cheap string work: a reply that passes may still be poor, but a reply that fails is not a
// rewrite of the draft. Questions are not required to stay questions for image and video prompts, which describe.
RewriteCheck checkRewrite(const GenerationRequest &request, std::string_view reply);

// A few words for a log line; never the draft or the reply.
const char *describeRewriteFault(RewriteFault fault);

} // namespace wordloom

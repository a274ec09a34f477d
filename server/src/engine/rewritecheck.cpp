#include "engine/rewritecheck.h"

#include "core/textutil.h"
#include "engine/language.h"
#include "engine/skilldetector.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace wordloom {

namespace {

// Drafts with fewer distinctive words say too little to compare a reply with.
constexpr std::size_t kMinDistinctiveWords = 4;
constexpr std::size_t kMinWordLength = 4;
// Words are compared by their first characters, so "companies" and "company", "кошки" and "кошек" match.
constexpr std::size_t kStemLength = 5;
constexpr std::size_t kMaxLeadInLength = 120;

// How replies of chat assistants open; a rewrite of a draft does not (unless the draft itself does).
constexpr std::string_view kAssistantOpenings[] = {
    "sure", "certainly", "of course", "absolutely", "great question", "good question", "the answer is",
    "here is the answer", "here's the answer", "here is your answer", "here's your answer", "as an ai",
    "as a language model", "as an assistant", "i'm sorry", "i am sorry", "sorry", "i can't", "i cannot", "i can not",
    "i'm unable", "i am unable", "i'm not able", "i won't", "unfortunately", "okay", "ok",
    // Russian, German, French and Spanish
    "конечно", "извините", "к сожалению", "я не могу", "natürlich", "gerne", "leider", "entschuldigung", "bien sûr",
    "désolé", "je ne peux pas", "claro", "por supuesto", "lo siento", "no puedo"};

// Openings of a lead-in that introduces what follows it ("Here is the improved prompt:", "Here's a haiku:").
constexpr std::string_view kIntroductions[] = {"here is", "here's", "here are", "below is"};
// Words after an introduction that announce something made for the reader ("Here's a haiku", "Here are some ideas").
constexpr std::string_view kAnnouncedThings[] = {"a", "an", "the", "some", "your", "one", "two", "three"};
// Words of a lead-in that names the rewrite; the second set only after an introduction ("Here's a better question:"),
// since on their own they are headings of a prompt ("Question:").
constexpr std::string_view kRewriteWords[] = {"prompt", "rewrit", "improved", "revised", "refined"};
constexpr std::string_view kRewrittenThings[] = {"version", "question"};

// Openings of a sentence that asks the target model for something, beyond the instruction verbs of the drafts.
constexpr std::string_view kRequestOpenings[] = {
    "answer",    "provide",      "outline",    "compare",    "calculate",  "compute",    "identify",  "analyze",
    "analyse",   "discuss",      "evaluate",   "assess",     "determine",  "recommend",  "define",    "clarify",
    "elaborate", "illustrate",   "prove",      "derive",     "solve",      "review",     "research",  "investigate",
    "estimate",  "predict",      "respond",    "act as",     "you are a",  "you are an", "your task", "your goal",
    "i'd like",  "i would like", "would you",  "walk me",    "break down", "ответь",     "опиши",     "перечисли",
    "сравни",    "приведи",      "beantworte", "beschreibe", "nenne",      "vergleiche", "réponds",   "décris",
    "indique",   "responde",     "describe",   "compara",    "indica",
};

// English words of four letters or more that say nothing about a draft's subject.
constexpr std::u32string_view kFunctionWords[] = {
    U"that",  U"this",   U"these", U"those", U"with",  U"from", U"have",   U"what", U"about", U"your",
    U"there", U"their",  U"they",  U"them",  U"then",  U"than", U"been",   U"were", U"will",  U"would",
    U"could", U"should", U"into",  U"some",  U"such",  U"only", U"also",   U"just", U"very",  U"more",
    U"most",  U"when",   U"where", U"which", U"while", U"here", U"please", U"want", U"need",  U"make",
};

char32_t nextCodePoint(std::string_view text, std::size_t &i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : extra == 1 ? lead & 0x1F : lead;
    for (; extra > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; --extra) {
        code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return code;
}

// Letters and digits of any script; punctuation, symbols, spaces and pictographs separate words.
bool isWordCharacter(char32_t c)
{
    if (c < 0x80) {
        return std::isalnum(static_cast<int>(c)) != 0;
    }
    const auto within = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !within(0x2000, 0x2BFF) && !within(0x3000, 0x303F) &&
           !within(0xFE30, 0xFE6F) && !within(0xFF00, 0xFF0F) && !within(0xFF1A, 0xFF20) && !within(0xFF3B, 0xFF40) &&
           !within(0xFF5B, 0xFF65) && c < 0x1F000;
}

// Case-folded words of at least kMinWordLength characters, cut to their stems.
std::unordered_set<std::u32string> stemsOf(std::string_view text, bool skipFunctionWords)
{
    std::unordered_set<std::u32string> stems;
    const std::string lower = text::toLower(text);
    std::u32string word;
    const auto finishWord = [&] {
        const bool functionWord =
            std::find(std::begin(kFunctionWords), std::end(kFunctionWords), word) != std::end(kFunctionWords);
        if (word.size() >= kMinWordLength && !(skipFunctionWords && functionWord)) {
            stems.insert(word.substr(0, kStemLength));
        }
        word.clear();
    };
    for (std::size_t i = 0; i < lower.size();) {
        const char32_t c = nextCodePoint(lower, i);
        if (isWordCharacter(c)) {
            word.push_back(c);
        } else {
            finishWord();
        }
    }
    finishWord();
    return stems;
}

// Lower case, typographic apostrophes as ASCII ones, and without leading white space, quotes and markdown marks.
std::string normalisedOpening(std::string_view text)
{
    const std::string folded = text::toLower(text);
    constexpr std::string_view typographicApostrophe = "\u2019";
    std::string lower;
    lower.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (std::string_view(folded).substr(i).starts_with(typographicApostrophe)) {
            lower.push_back('\'');
            i += typographicApostrophe.size() - 1;
        } else {
            lower.push_back(folded[i]);
        }
    }
    const auto start = lower.find_first_not_of(" \t\r\n*#>_`\"'");
    return start == std::string::npos ? std::string() : lower.substr(start);
}

// Whether `text` starts with `phrase` as whole words.
bool startsWithPhrase(std::string_view text, std::string_view phrase)
{
    if (!text.starts_with(phrase)) {
        return false;
    }
    std::size_t next = phrase.size();
    return next == text.size() || !isWordCharacter(nextCodePoint(text, next));
}

template <std::size_t N>
bool startsWithAny(std::string_view text, const std::string_view (&phrases)[N])
{
    return std::any_of(std::begin(phrases), std::end(phrases),
                       [text](std::string_view phrase) { return startsWithPhrase(text, phrase); });
}

template <std::size_t N>
bool containsAny(std::string_view text, const std::string_view (&parts)[N])
{
    return std::any_of(std::begin(parts), std::end(parts),
                       [text](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

enum class LeadIn
{
    None,
    AnnouncesTheRewrite,
    AnnouncesAnAnswer,
};

struct Opening
{
    LeadIn leadIn = LeadIn::None;
    std::string_view rest; // the reply after the lead-in
};

// A first line that starts with "Here is the improved prompt:" or "**Rewritten prompt:**" announces the rewrite
// after the colon; "Here's a haiku about the sea:" announces an answer. A label that is itself an instruction
// ("Improve this prompt:") belongs to the rewrite.
Opening openingOf(std::string_view reply)
{
    const auto colon = reply.find(':');
    if (colon == std::string_view::npos || colon > kMaxLeadInLength ||
        reply.substr(0, colon).find('\n') != std::string_view::npos) {
        return {LeadIn::None, reply};
    }
    std::string label = normalisedOpening(reply.substr(0, colon));
    while (!label.empty() && (label.back() == '*' || label.back() == '_' || label.back() == ' ')) {
        label.pop_back();
    }
    std::string_view rest = reply.substr(colon + 1);
    while (!rest.empty() && (rest.front() == '*' || rest.front() == '_')) {
        rest.remove_prefix(1);
    }
    const bool introduced = startsWithAny(label, kIntroductions);
    const bool polite = startsWithAny(label, kAssistantOpenings);
    const bool shortLabel = std::count(label.begin(), label.end(), ' ') < 3 && !startsWithInstruction(label);
    const bool answer = label.find("answer") != std::string::npos;
    const bool namesRewrite = !answer && containsAny(label, kRewriteWords);
    const bool namesRewrittenThing = !answer && containsAny(label, kRewrittenThings);
    if ((namesRewrite && (introduced || polite || shortLabel)) || (namesRewrittenThing && (introduced || polite))) {
        return {LeadIn::AnnouncesTheRewrite, rest};
    }
    if (introduced) {
        const std::string_view introduction =
            *std::find_if(std::begin(kIntroductions), std::end(kIntroductions),
                          [&label](std::string_view phrase) { return startsWithPhrase(label, phrase); });
        const std::string_view next = std::string_view(label).substr(introduction.size());
        const auto word = next.find_first_not_of(' ');
        if (word != std::string_view::npos && startsWithAny(next.substr(word), kAnnouncedThings)) {
            return {LeadIn::AnnouncesAnAnswer, reply};
        }
    }
    return {LeadIn::None, reply};
}

// Whether some sentence of the reply still asks the target model for something: a question mark, or a sentence
// that opens with a request.
bool asksForSomething(std::string_view reply)
{
    for (const std::string_view mark : {"?", "\uFF1F", "\u00BF"}) {
        if (reply.find(mark) != std::string_view::npos) {
            return true;
        }
    }
    const std::string lower = text::toLower(reply);
    std::size_t start = 0;
    while (start < lower.size()) {
        const auto end = std::min(lower.find_first_of(".!;:\n", start), lower.size());
        const std::string_view sentence = std::string_view(lower).substr(start, end - start);
        const auto first = sentence.find_first_not_of(" \t\r-*#>0123456789)\"'`");
        if (first != std::string_view::npos) {
            const std::string_view opening = sentence.substr(first);
            if (startsWithInstruction(std::string(opening)) || startsWithAny(opening, kRequestOpenings)) {
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

bool describesAPicture(const GenerationRequest &request)
{
    const std::string &target = request.target.category;
    if (target == "image" || target == "video") {
        return true;
    }
    const std::string category = request.skill.category == "custom" || request.skill.category.empty()
                                     ? detectCategory(request.draft)
                                     : request.skill.category;
    return (category == "image" || category == "video") && target != "code";
}

bool keepsTooLittleOf(std::string_view draft, std::string_view reply)
{
    const auto draftStems = stemsOf(draft, true);
    if (draftStems.size() < kMinDistinctiveWords) {
        return false;
    }
    const auto replyStems = stemsOf(reply, false);
    const auto kept = static_cast<std::size_t>(std::count_if(
        draftStems.begin(), draftStems.end(), [&replyStems](const auto &stem) { return replyStems.contains(stem); }));
    return kept * 4 < draftStems.size();
}

} // namespace

RewriteCheck checkRewrite(const GenerationRequest &request, std::string_view reply)
{
    RewriteCheck check;
    const std::string trimmed = text::trim(reply);
    const Opening opening = openingOf(trimmed);
    check.rewrite = text::trim(opening.rest);
    // A draft that itself opens like a reply ("Sorry, I missed the call...") may be rewritten that way.
    const std::string draftOpening = normalisedOpening(request.draft);
    const bool draftOpensLikeAReply =
        startsWithAny(draftOpening, kAssistantOpenings) || startsWithAny(draftOpening, kIntroductions);
    if (check.rewrite.empty()) {
        check.fault = RewriteFault::Empty;
    } else if (!draftOpensLikeAReply && (opening.leadIn == LeadIn::AnnouncesAnAnswer ||
                                         startsWithAny(normalisedOpening(check.rewrite), kAssistantOpenings))) {
        check.fault = RewriteFault::AssistantReply;
    } else if (keepsTooLittleOf(request.draft, check.rewrite)) {
        check.fault = RewriteFault::DropsTheDraft;
    } else if (looksLikeQuestion(request.draft) && !describesAPicture(request) && !asksForSomething(check.rewrite)) {
        check.fault = RewriteFault::AnswersTheQuestion;
    }
    return check;
}

const char *describeRewriteFault(RewriteFault fault)
{
    switch (fault) {
    case RewriteFault::None:
        return "a rewrite";
    case RewriteFault::Empty:
        return "empty";
    case RewriteFault::AssistantReply:
        return "opens like an assistant's reply";
    case RewriteFault::DropsTheDraft:
        return "keeps too little of the draft";
    case RewriteFault::AnswersTheQuestion:
        return "answers the draft's question";
    }
    return "unknown";
}

} // namespace wordloom

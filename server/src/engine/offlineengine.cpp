/*
 * Builds an improved prompt from a draft by fixed rules, without a model. improve picks a
 * phrasebook from the draft and settles the category: the skill's own, or one detected from the
 * draft when the skill's is custom or empty. It then routes to one of three builders: a one-line
 * image prompt, a video paragraph, or a sectioned prompt. Sections are rendered as markdown
 * headings, or as XML-style tags for the "claude" target. The sectioned builder treats the draft
 * either as a task statement or as fenced material, then adds requirements, custom-skill guidance,
 * personal preferences and an output format.
 */
#include "engine/offlineengine.h"

#include "core/textutil.h"
#include "engine/language.h"
#include "engine/skilldetector.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <vector>

namespace wordloom {

namespace {

constexpr std::size_t kMaxGuidanceLines = 8;
constexpr std::size_t kMaxGuidanceLineLength = 200;
// Drafts of more than this many words count as material rather than a task statement, unless they
// read as a question or an instruction.
constexpr std::size_t kMaterialWordThreshold = 40;

// A marker found anywhere in the trimmed line counts, so a prose line with a semicolon or the word
// "return" is counted as code. Indentation is judged on the untrimmed line.
bool isCodeLine(const std::string &line)
{
    const std::string t = text::trim(line);
    if (t.empty()) {
        return false;
    }
    for (const char *marker : {"{", "}", ";", "=>", "->", "#include", "def ", "return", "import ", "()", "</", "//"}) {
        if (t.find(marker) != std::string::npos) {
            return true;
        }
    }
    return line.starts_with("    ") || line.starts_with("\t");
}

// Trailing spaces removed from every line, indentation kept, blank lines at both ends dropped.
std::string tidyKeepingLayout(const std::string &draft)
{
    std::string out;
    for (auto line : text::splitLines(draft)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
            line.pop_back();
        }
        out += line + "\n";
    }
    // Only '\n' is removed at the front, so the first non-blank line keeps its indentation;
    // whitespace-only lines were already emptied by the loop.
    while (!out.empty() && out.front() == '\n') {
        out.erase(out.begin());
    }
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

std::size_t wordCount(const std::string &value)
{
    std::istringstream stream(value);
    std::string word;
    std::size_t count = 0;
    while (stream >> word) {
        ++count;
    }
    return count;
}

std::vector<std::string> bulletLines(const std::string &block)
{
    std::vector<std::string> bullets;
    for (const auto &line : text::splitLines(block)) {
        std::string t = text::trim(line);
        // Strips any mix of leading '-', '*' and spaces, so "- * item" becomes "item"; lines left
        // empty are dropped.
        while (!t.empty() && (t.front() == '-' || t.front() == '*' || t.front() == ' ')) {
            t.erase(t.begin());
        }
        if (!t.empty()) {
            bullets.push_back(t);
        }
    }
    return bullets;
}

// Lines of a custom skill's template worth passing on, with placeholders removed.
std::vector<std::string> guidanceFrom(const SkillSpec &skill)
{
    std::vector<std::string> lines;
    // Skills with isSystem set give no guidance; only the templates of other skills are passed on.
    if (skill.isSystem) {
        return lines;
    }
    for (auto line : bulletLines(skill.content)) {
        // The search restarts from the line's start after each removal, and an unclosed "{{"
        // removes the rest of the line. Example: "Write about {{topic}}." becomes "Write about .".
        for (auto open = line.find("{{"); open != std::string::npos; open = line.find("{{")) {
            const auto close = line.find("}}", open);
            line.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
        }
        line = text::trim(line);
        if (line.empty()) {
            continue;
        }
        lines.emplace_back(text::prefixOfAtMost(line, kMaxGuidanceLineLength));
        if (lines.size() == kMaxGuidanceLines) {
            break;
        }
    }
    return lines;
}

// The last character of UTF-8 text, with all of its bytes.
std::string_view lastCharacter(std::string_view text)
{
    // Steps back over continuation bytes (10xxxxxx) to the lead byte. Example: for text ending in
    // the three-byte "…", the loop stops one past the lead byte and all three bytes are returned.
    // Empty text gives an empty view.
    std::size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    return text.substr(start > 0 ? start - 1 : 0);
}

bool endsSentence(std::string_view sentence)
{
    static constexpr std::string_view kClosers[] = {".", "!", "?", ":", ";", "…", ")", "\"", "'"};
    const std::string_view last = lastCharacter(sentence);
    return std::find(std::begin(kClosers), std::end(kClosers), last) != std::end(kClosers);
}

std::string capitalisedSentence(std::string sentence, bool question = false)
{
    // Only an ASCII lower-case first letter is capitalised. Text containing a newline never gets a
    // closing mark, and a question gets '?' instead of '.'.
    if (!sentence.empty() && sentence.front() >= 'a' && sentence.front() <= 'z') {
        sentence.front() = static_cast<char>(sentence.front() - 'a' + 'A');
    }
    if (sentence.find('\n') == std::string::npos && !sentence.empty() && !endsSentence(sentence)) {
        sentence.push_back(question ? '?' : '.');
    }
    return sentence;
}

struct Section
{
    std::string title;
    std::string tag;
    std::string body;
};

std::string renderSections(const std::string &role, const std::vector<Section> &sections, bool xmlStyle)
{
    std::string out;
    if (xmlStyle) {
        out += "<role>\n" + role + "\n</role>\n";
        for (const auto &section : sections) {
            out += "\n<" + section.tag + ">\n" + section.body + "\n</" + section.tag + ">\n";
        }
    } else {
        out += role + "\n";
        for (const auto &section : sections) {
            out += "\n## " + section.title + "\n" + section.body + "\n";
        }
    }
    // Drops the final newline; out always has at least one, because the role line is written
    // first.
    out.pop_back();
    return out;
}

std::string bulletBlock(const std::vector<std::string> &items)
{
    std::string block;
    for (const auto &item : items) {
        block += (block.empty() ? "- " : "\n- ") + item;
    }
    return block;
}

std::string structuredPrompt(const GenerationRequest &request, const std::string &category, const Phrasebook &words)
{
    const auto &shape = words.forCategory(category);
    const std::string layoutKept = tidyKeepingLayout(request.draft);
    const auto lines = text::splitLines(layoutKept);
    std::size_t codeLines = 0;
    for (const auto &line : lines) {
        codeLines += isCodeLine(line) ? 1 : 0;
    }
    // More than half of at least two lines must look like code. Example: three lines with two code
    // lines gives 4 > 3, so the statement is kept verbatim.
    const bool mostlyCode = codeLines * 2 > lines.size() && lines.size() > 1;
    const std::string lower = text::toLower(text::trim(request.draft));
    const bool question = looksLikeQuestion(request.draft);
    const bool instruction = startsWithInstruction(lower);
    // A question or an instruction is always a task. Otherwise, mostly-code text, more than 40
    // words or more than three lines make the draft material to be fenced.
    const bool material = !question && !instruction &&
                          (mostlyCode || wordCount(request.draft) > kMaterialWordThreshold || lines.size() > 3);

    std::vector<Section> sections;
    if (material) {
        const bool code = mostlyCode || category == "code";
        sections.push_back({words.task, "task", code ? words.reviewCode : words.improveMaterial});
        // Code is fenced with backticks and other material with triple quotes; layoutKept
        // preserves the draft's indentation inside the fence.
        const std::string fence = code ? "```" : "\"\"\"";
        sections.push_back({words.material, "material", fence + "\n" + layoutKept + "\n" + fence});
    } else {
        const std::string statement =
            mostlyCode ? layoutKept : capitalisedSentence(text::normaliseSpaces(request.draft), question);
        sections.push_back({words.task, "task", statement});
    }
    std::vector<std::string> requirements = shape.bullets;
    if (question) {
        requirements.insert(requirements.begin(), words.questionHint);
    }
    sections.push_back({words.requirements, "requirements", bulletBlock(requirements)});
    if (const auto guidance = guidanceFrom(request.skill); !guidance.empty()) {
        sections.push_back({words.guidance, "skill_guidance", bulletBlock(guidance)});
    }
    if (const auto preferences = bulletLines(request.instructions); !preferences.empty()) {
        sections.push_back({words.preferences, "personal_preferences", bulletBlock(preferences)});
    }
    sections.push_back({words.outputFormat, "output_format", shape.format});
    return renderSections(shape.role, sections, request.target.id == "claude");
}

// Strips a leading "draw ..." / "create an image of ..." so the subject can lead a generator prompt.
std::string visualSubject(const std::string &draft)
{
    std::string subject = text::normaliseSpaces(draft);
    for (auto &c : subject) {
        c = c == '\n' ? ' ' : c;
    }
    // Prefixes are tried once each, in this order, each on the result of the previous strip.
    // "Please draw me a cat" loses "please " and then "draw me ", leaving "a cat". "draw me " must
    // come before "draw ", or "me" would stay.
    for (const char *prefix : {"please ",
                               "create an image of ",
                               "generate an image of ",
                               "make an image of ",
                               "create a picture of ",
                               "generate a picture of ",
                               "draw me ",
                               "draw ",
                               "create a video of ",
                               "generate a video of ",
                               "make a video of ",
                               "create a video about ",
                               "an image of ",
                               "a picture of ",
                               "image of ",
                               "picture of ",
                               "video of ",
                               "нарисуй ",
                               "создай изображение ",
                               "создай видео "}) {
        const std::string p = prefix;
        if (text::toLower(subject).starts_with(p)) {
            subject = subject.substr(p.size());
        }
    }
    // Trailing punctuation is removed so the style text can follow after a comma. If nothing
    // remains, as for a draft of "?!", the normalised draft is used.
    while (!subject.empty() && std::string(".!?;,").find(subject.back()) != std::string::npos) {
        subject.pop_back();
    }
    return subject.empty() ? text::normaliseSpaces(draft) : subject;
}

std::string joinedPreferences(const std::string &instructions)
{
    std::string joined;
    for (const auto &line : bulletLines(instructions)) {
        std::string item = line;
        // Each preference loses its closing '.', '!' and ';' and is appended after ", ". The lines
        // "- warm colours." and "- no text" give ", warm colours, no text".
        while (!item.empty() && std::string(".!;").find(item.back()) != std::string::npos) {
            item.pop_back();
        }
        joined += ", " + item;
    }
    return joined;
}

// Midjourney's aspect-ratio parameter for the shape the draft names (portrait, square, wide), or none.
std::string aspectParameterFor(const std::string &draft)
{
    struct Shape
    {
        const char *parameter;
        std::vector<std::string_view> wordStarts;
    };
    static const Shape shapes[] = {
        {" --ar 2:3", {"portrait", "vertical", "портрет", "вертикал", "hochformat", "retrato"}},
        {" --ar 1:1", {"square", "квадрат", "quadrat", "carré", "cuadrad"}},
        {" --ar 16:9", {"wide", "landscape", "panoram", "широк", "панорам", "breitbild", "querformat"}},
    };
    std::vector<std::string> words;
    std::string word;
    // Bytes of 0x80 and above count as letters, so UTF-8 words stay whole; the appended space
    // flushes the last word.
    for (const char c : text::toLower(draft) + " ") {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalnum(byte)) {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    // Shapes are tried in table order, so a draft naming both "portrait" and "wide" gets 2:3.
    // Matching on word starts lets "panoramic" or "вертикальный" count.
    for (const auto &shape : shapes) {
        for (const auto &start : shape.wordStarts) {
            for (const auto &candidate : words) {
                if (candidate.starts_with(start)) {
                    return shape.parameter;
                }
            }
        }
    }
    // Returns an empty string, so imagePrompt appends only the fixed parameters.
    return {};
}

std::string imagePrompt(const GenerationRequest &request, const Phrasebook &words)
{
    std::string line = visualSubject(request.draft) + ", " + words.imageStyle + joinedPreferences(request.instructions);
    if (request.target.id == "midjourney") {
        line += aspectParameterFor(request.draft) + " --style raw --v 6";
    } else if (request.target.id == "stable-diffusion") {
        // Stable Diffusion interfaces take what to avoid as a prompt of its own, written after the main one.
        line += ", masterpiece, 8k\n\nNegative prompt: blurry, low quality, distorted anatomy, watermark, text";
    } else {
        // Other targets get a plain sentence: capitalised, and ended with '.' when it has no
        // closing mark.
        line = capitalisedSentence(line);
    }
    return line;
}

std::string videoPrompt(const GenerationRequest &request, const Phrasebook &words)
{
    std::string line = capitalisedSentence(visualSubject(request.draft));
    line += " " + words.videoCamera + ": " + words.videoCameraValue + ". " + words.videoLighting + ": " +
            words.videoLightingValue + ". " + words.videoStyle + ": " + words.videoStyleValue +
            joinedPreferences(request.instructions) + ". " + words.videoDuration + ": " + words.videoDurationValue +
            ".";
    if (request.target.id == "runway" || request.target.id == "sora") {
        line += " --ar 16:9";
    }
    return line;
}

} // namespace

std::string OfflineEngine::improve(const GenerationRequest &request)
{
    const Phrasebook &words = phrasebookFor(request.draft);
    std::string category = request.skill.category;
    if (category == "custom" || category.empty()) {
        category = detectCategory(request.draft);
    }
    const std::string &targetKind = request.target.category;
    // An image target, or an image category on any target except a code one, gets the image
    // builder. Video is tested the same way only afterwards, so an image category on a video
    // target still yields an image prompt. A code target that reaches the end forces the "code"
    // category.
    if (targetKind == "image" || (category == "image" && targetKind != "code")) {
        return imagePrompt(request, words);
    }
    if (targetKind == "video" || (category == "video" && targetKind != "code")) {
        return videoPrompt(request, words);
    }
    if (targetKind == "code") {
        category = "code";
    }
    return structuredPrompt(request, category, words);
}

} // namespace wordloom

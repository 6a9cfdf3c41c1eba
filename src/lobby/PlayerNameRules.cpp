/*
 * Cleans names in two ways that share the same steps: remove controls, trim, cut by characters,
 * trim again. CleanTyped refuses markup and reports a verdict, while ForDisplay strips it and
 * always returns something to show, if need be the fallback.
 */
#include "lobby/PlayerNameRules.h"

#include "lobby/SafeText.h"
#include "platform/engine/ui/Utf8.h"

namespace pinehunt::PlayerNameRules {

namespace {

// Expects one whole character, never an empty view, since the second byte is read whenever the
// size isn't 1. For example, C2 85 is a control, but C2 A0 lies past the range and is kept.
bool IsControl(std::string_view ch) {
    if (ch.size() == 1) {
        const auto c = static_cast<unsigned char>(ch[0]);
        return c < 0x20 || c == 0x7F;
    }
    const auto b0 = static_cast<unsigned char>(ch[0]);
    const auto b1 = static_cast<unsigned char>(ch[1]);
    if (ch.size() == 2) return b0 == 0xC2 && b1 >= 0x80 && b1 <= 0x9F;  // U+0080..U+009F
    if (ch.size() == 3) {
        const auto b2 = static_cast<unsigned char>(ch[2]);
        return b0 == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9);  // U+2028, U+2029
    }
    return false;
}

bool IsBlank(char c) {
    return c == ' ';
}

std::string Trimmed(std::string_view text) {
    size_t from = 0;
    size_t to = text.size();
    while (from < to && IsBlank(text[from]))
        ++from;
    while (to > from && IsBlank(text[to - 1]))
        --to;
    return std::string(text.substr(from, to - from));
}

bool IsMarkup(char c) {
    return c == '<' || c == '>';
}

size_t LimitOrDefault(size_t limit) {
    return limit == 0 ? kDefaultLimit : limit;
}

}  // namespace

std::string WithoutControls(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::string_view ch : utf8::Chars(text)) {
        // Tabs and line breaks are controls too: a name is one line.
        if (!IsControl(ch)) kept.append(ch);
    }
    return Trimmed(kept);
}

bool HasMarkup(std::string_view text) {
    return SafeText::HasMarkup(text);
}

Result CleanTyped(std::string_view typed, size_t limit) {
    Result result;
    const std::string clean = WithoutControls(typed);
    // Checked before the cut, so markup beyond the limit also refuses the name.
    if (HasMarkup(clean)) {
        result.verdict = Verdict::Markup;
        return result;
    }
    // The cut can expose a blank: "Anna Lee" at limit 5 becomes "Anna ", then "Anna".
    std::string capped = Trimmed(utf8::Truncate(clean, LimitOrDefault(limit)));
    if (capped.empty()) {
        result.verdict = Verdict::Empty;
        return result;
    }
    result.verdict = Verdict::Accepted;
    result.name = std::move(capped);
    return result;
}

std::string ForDisplay(std::string_view name, size_t limit, std::string_view fallback) {
    // Line breaks go without a trace; the shared line rule then takes the bidirectional
    // formatting characters and bytes that are not UTF-8.
    std::string clean = SafeText::CleanLine(WithoutControls(name), name.size());
    std::erase_if(clean, IsMarkup);
    // The inner trim stops blanks bared by removed markup from using up the limit: "< Al" becomes
    // "Al".
    std::string capped = Trimmed(utf8::Truncate(Trimmed(clean), LimitOrDefault(limit)));
    return capped.empty() ? std::string(fallback) : capped;
}

}  // namespace pinehunt::PlayerNameRules

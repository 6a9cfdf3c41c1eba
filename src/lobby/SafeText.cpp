/*
 * Turns untrusted text into one trimmed line by walking it one UTF-8 character at a time. Each
 * character is first checked for being malformed, then decoded to its code point, then turned into
 * a space, dropped or copied. Trimming and cutting come last, on the text that is left.
 */
#include "lobby/SafeText.h"

#include <cstdint>

#include "platform/engine/ui/Utf8.h"

namespace pinehunt::SafeText {

namespace {

// Joins the payload bits of one UTF-8 character: the bytes E2 82 AC give 0x2000 | 0x80 | 0x2C =
// 0x20AC. The default case reads four bytes, so ch must never be empty.
uint32_t CodePoint(std::string_view ch) {
    const auto b = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(ch[i]));
    };
    switch (ch.size()) {
        case 1:
            return b(0);
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                   (b(3) & 0x3F);
    }
}

bool IsMalformed(std::string_view ch) {
    return ch.size() == 1 && static_cast<unsigned char>(ch[0]) >= 0x80;
}

// Must be asked before IsRemoved, whose range below 0x20 holds these three as well.
bool IsBreakLike(uint32_t cp) {
    return cp == '\n' || cp == '\r' || cp == '\t';
}

bool IsRemoved(uint32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return true;       // C0 and DEL
    if (cp >= 0x80 && cp <= 0x9F) return true;      // C1
    if (cp == 0x2028 || cp == 0x2029) return true;  // line and paragraph separators
    if (cp >= 0x202A && cp <= 0x202E) return true;  // bidirectional embeddings, overrides
    if (cp >= 0x2066 && cp <= 0x2069) return true;  // bidirectional isolates
    if (cp == 0x200E || cp == 0x200F || cp == 0x061C) return true;  // direction marks
    return false;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::string CleanLine(std::string_view raw, size_t maxChars) {
    std::string kept;
    kept.reserve(raw.size());
    // Character by character in place: a line is cleaned for every chat message received.
    for (size_t at = 0; at < raw.size();) {
        // The loop advances by the length of ch, so CharLength has to report at least one byte.
        const std::string_view ch = raw.substr(at, utf8::CharLength(raw, at));
        at += ch.size();
        // Without this test a stray byte E9 would decode as 0xE9, pass IsRemoved and be copied as
        // broken UTF-8.
        if (IsMalformed(ch)) continue;
        const uint32_t cp = CodePoint(ch);
        if (IsBreakLike(cp)) {
            kept += ' ';
        } else if (!IsRemoved(cp)) {
            kept += ch;
        }
    }
    // Trimming first keeps leading spaces from using up maxChars; the second trim removes a space
    // the cut left at the end: "ab cd" cut to 3 is "ab ", then "ab".
    const std::string cut = utf8::Truncate(Trim(kept), maxChars);
    return std::string(Trim(cut));
}

std::string Name(std::string_view raw) {
    return CleanLine(raw, kNameChars);
}

// A single bracket is enough, so "a < b" counts as markup too.
bool HasMarkup(std::string_view text) {
    return text.find_first_of("<>") != std::string_view::npos;
}

}  // namespace pinehunt::SafeText

/*
 * Splits a text at its dots into number parts, giving up at the first part that breaks a rule, and
 * orders two versions by those parts.
 */
#include "services/DottedVersion.h"

#include <charconv>

namespace pinehunt {

std::optional<DottedVersion> DottedVersion::Parse(std::string_view text) {
    DottedVersion version;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string_view part = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Catches an empty text and a leading, doubled or trailing dot: "1." leaves an empty part
        // after its dot.
        if (part.empty()) return std::nullopt;
        // Needed because from_chars alone would accept a minus sign.
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
        }
        int32_t value = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Digits can still overflow: 2147483648 is one too many for int32_t.
        if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
        version.parts.push_back(value);
        if (version.parts.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (version.parts.size() < 2) return std::nullopt;
    return version;
}

std::strong_ordering DottedVersion::operator<=>(const DottedVersion& other) const {
    const size_t common = std::min(parts.size(), other.parts.size());
    for (size_t i = 0; i < common; ++i) {
        // Parts compare as numbers, so 1.10 is newer than 1.9.
        if (auto c = parts[i] <=> other.parts[i]; c != 0) return c;
    }
    // Reached only when the shared parts are equal.
    return parts.size() <=> other.parts.size();
}

}  // namespace pinehunt

#pragma once
// Counting and cutting UTF-8 text by characters (code points), so that a length limit
// never splits a character. Malformed bytes count as one character each.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pinehunt::utf8 {

// The length in bytes of the character starting at text[i].
inline size_t CharLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (lead >= 0xF0 && lead <= 0xF7)
        n = 4;
    else if (lead >= 0xE0)
        n = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC0)
        n = 2;
    if (i + n > text.size()) return 1;
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    }
    return n;
}

// The characters of `text`, each as its own string.
inline std::vector<std::string_view> Chars(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharLength(text, i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

inline size_t Count(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += CharLength(text, i))
        ++count;
    return count;
}

// The first `limit` characters of `text`.
inline std::string Truncate(std::string_view text, size_t limit) {
    size_t i = 0;
    for (size_t count = 0; i < text.size() && count < limit; ++count)
        i += CharLength(text, i);
    return std::string(text.substr(0, i));
}

}  // namespace pinehunt::utf8

#pragma once
// Dotted version texts: two to four parts of digits only ("1.2", "1.0.5", "2.0.1.7"), each
// fitting a 32-bit whole number. Nothing else parses: no signs, spaces, empty parts or
// numbers too large (a text that cannot be read is never taken as a newer version).
//
// Ordering compares part by part from the left; a missing part is lower than any present
// one, so 1.2 is older than 1.2.0.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pinehunt {

struct DottedVersion {
    std::vector<int32_t> parts;

    static std::optional<DottedVersion> Parse(std::string_view text);
    std::strong_ordering operator<=>(const DottedVersion& other) const;
    bool operator==(const DottedVersion& other) const = default;
};

}  // namespace pinehunt

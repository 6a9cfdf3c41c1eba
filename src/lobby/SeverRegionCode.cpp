/*
 * Converts between region codes, their names and positions in the region list. The enum's numeric
 * order ties it together: names are looked up by that number, and list positions are the same
 * numbers with the gap at au closed.
 */
#include "lobby/SeverRegionCode.h"

namespace pinehunt {

namespace {
// Must stay in the order of the enum, since the index is the code.
constexpr std::array<std::string_view, kSeverRegionCodeCount> kNames = {
    "eu", "us", "asia", "jp", "au", "usw", "sa", "cae", "kr", "in", "ru", "rue", "none"};
constexpr int kAu = static_cast<int>(SeverRegionCode::au);
}  // namespace

std::string_view RegionName(SeverRegionCode code) {
    // A negative code becomes a huge size_t here, so the one comparison below catches both ends.
    const auto i = static_cast<size_t>(code);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<SeverRegionCode> RegionFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<SeverRegionCode>(i);
    }
    return std::nullopt;
}

int RegionListPosition(SeverRegionCode code) {
    const int e = static_cast<int>(code);
    // usw is 5 and gives 4; au is 4 and also gives 4, so au does not survive a round trip through
    // RegionAtListPosition.
    return e > kAu ? e - 1 : e;
}

std::optional<SeverRegionCode> RegionAtListPosition(int position) {
    if (position < 0 || position >= kRegionListPositions) return std::nullopt;
    // Position 3 stays jp, 4 becomes 5 (usw), and the last one, 11, becomes 12 (none).
    return static_cast<SeverRegionCode>(position >= kAu ? position + 1 : position);
}

std::array<std::string_view, kRegionListPositions> RegionListLabels() {
    std::array<std::string_view, kRegionListPositions> labels{};
    for (int p = 0; p < kRegionListPositions; ++p)
        labels[static_cast<size_t>(p)] = RegionName(*RegionAtListPosition(p));
    return labels;
}

std::string WithoutWildcard(std::string_view region) {
    std::string out(region);
    for (size_t at = out.find("/*"); at != std::string::npos; at = out.find("/*", at))
        out.erase(at, 2);
    return out;
}

}  // namespace pinehunt

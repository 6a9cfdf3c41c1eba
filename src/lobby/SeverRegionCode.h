#pragma once
// The regions of the room service as the lobby names them, and the region list's positions.
// The list has no position for `au`: positions 0..3 are the codes 0..3, positions 4 and
// above are the code one further on (so a stored `au` shows as position 4, `usw`).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pinehunt {

enum class SeverRegionCode { eu, us, asia, jp, au, usw, sa, cae, kr, in, ru, rue, none };

inline constexpr int kSeverRegionCodeCount = 13;
// Positions of the region list (ServersDropdown): every code but `au`.
inline constexpr int kRegionListPositions = 12;

// The code's name, which is the region code the service understands.
std::string_view RegionName(SeverRegionCode code);
// The code with exactly that name (letter case included), or none.
std::optional<SeverRegionCode> RegionFromName(std::string_view name);
// The region list's position of a code: codes 0..4 keep their number, the others one less.
int RegionListPosition(SeverRegionCode code);
// The code at a list position; none for a position outside the list.
std::optional<SeverRegionCode> RegionAtListPosition(int position);
// The labels of the region list, in position order.
std::array<std::string_view, kRegionListPositions> RegionListLabels();
// "eu/*" and the like as the service reports a region: the code without "/*".
std::string WithoutWildcard(std::string_view region);

}  // namespace pinehunt

#include "sim/GunReach.h"

#include <algorithm>

namespace pinehunt {

namespace {
constexpr float kEffectiveShare = 0.5f;  // of the listed range
constexpr float kMeleeReach = 3.0f;      // closer than this a body is in the way
constexpr float kFireSlack = 1.25f;      // of the effective reach
}  // namespace

GunReach ReachOf(float range, float engageDistance) {
    // A gun without a ray (a grenade) is not aimed by distance.
    if (!(range > 0)) return GunReach{engageDistance, 0};
    const float effective = std::max(range * kEffectiveShare, std::min(range, kMeleeReach));
    if (effective >= engageDistance) return GunReach{engageDistance, range};
    return GunReach{effective, std::min(range, effective * kFireSlack)};
}

}  // namespace pinehunt

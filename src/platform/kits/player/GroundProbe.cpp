/*
 * Finds the ground height under a point, either from a height grid or by casting a ray down
 * through the colliders.
 */
#include "platform/kits/player/GroundProbe.h"

#include "platform/engine/Log.h"
#include "platform/kits/player/ShotRay.h"

namespace pinehunt {

HeightGridGround::HeightGridGround(std::shared_ptr<const HeightGrid> grid)
    : grid_(std::move(grid)) {
    if (!grid_ || !grid_->Valid()) Fatal("HeightGridGround: the terrain height grid is not valid");
}

std::optional<float> HeightGridGround::GroundHeightBelow(Vector3 point) const {
    return grid_->HeightAt(point.x, point.z);
}

std::optional<float> PhysicsGround::GroundHeightBelow(Vector3 point) const {
    // `stepHeight_` is added to the ray length as well, so the ray still ends `reach_` below the
    // point.
    const Vector3 origin = point + Vector3(0, stepHeight_, 0);
    auto hit =
        NearestHitExcept(origin, Vector3(0, -1, 0), reach_ + stepHeight_, mask_, ignored_.get());
    if (!hit) return std::nullopt;
    return hit->point.y;
}

}  // namespace pinehunt

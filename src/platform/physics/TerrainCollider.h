#pragma once
// The terrain's height field as a static collider. The grid is shared read-only (several
// devices show the same forest); its world placement is the grid's own origin moved by the
// object's position (rotation and scale of the terrain object are not applied: a terrain
// lies flat at its authored size).

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/HeightGrid.h"

namespace pinehunt {

class TerrainCollider final : public Collider {
  public:
    // The grid must be Valid(); an invalid grid is a content error.
    explicit TerrainCollider(std::shared_ptr<const HeightGrid> grid);
    const HeightGrid& grid() const { return *grid_; }
    // Where the collision shape's centre sits relative to the object (the middle of the
    // grid's bounding box).
    Vector3 GridCentre() const { return centre_; }
    float minHeight() const { return minHeight_; }
    float maxHeight() const { return maxHeight_; }

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const override;
    Vector3 ShapeOffset() const override;
    bool FollowsRotationAndScale() const override { return false; }

  private:
    std::shared_ptr<const HeightGrid> grid_;
    float minHeight_ = 0;
    float maxHeight_ = 0;
    Vector3 centre_{0};
};

}  // namespace pinehunt

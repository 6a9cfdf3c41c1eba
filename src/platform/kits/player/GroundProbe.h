#pragma once
// Where the ground is under a walker: the height of the surface below a point, or none
// when there is no ground there. FlatGround and HeightGridGround are immutable and may be
// shared; a PhysicsGround belongs to one walker (it knows whose capsule to pass through)
// and reads the current device's collision world.

#include <memory>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/physics/HeightGrid.h"
#include "platform/physics/Layers.h"

namespace pinehunt {

class GroundProbe {
  public:
    virtual ~GroundProbe() = default;
    // The ground height below `point` (or a little above it, so a walker finds the slope
    // it walks up into); none when there is no ground.
    virtual std::optional<float> GroundHeightBelow(Vector3 point) const = 0;
};

// A level floor at one height everywhere (a flat arena, a house floor).
class FlatGround final : public GroundProbe {
  public:
    explicit FlatGround(float height = 0) : height_(height) {}
    std::optional<float> GroundHeightBelow(Vector3) const override { return height_; }

  private:
    float height_;
};

// The terrain's height field, without a collision world (outside the grid, the nearest
// edge height, as the grid answers).
class HeightGridGround final : public GroundProbe {
  public:
    // The grid must be Valid(); an invalid grid is a content error.
    explicit HeightGridGround(std::shared_ptr<const HeightGrid> grid);
    std::optional<float> GroundHeightBelow(Vector3 point) const override;

  private:
    std::shared_ptr<const HeightGrid> grid_;
};

// A ray straight down through the collision world: terrain, rocks, house floors. The ray
// starts `stepHeight` above the point; colliders on the ignored object or below it (the
// walker's own avatar) are passed through.
class PhysicsGround final : public GroundProbe {
  public:
    explicit PhysicsGround(LayerMask mask = LayerMask::All().Without(Layers::Volumes),
                           float stepHeight = 0.5f, float reach = 1000.0f)
        : mask_(mask), stepHeight_(stepHeight), reach_(reach) {}
    void setIgnored(Ref<GameObject> avatar) { ignored_ = std::move(avatar); }
    std::optional<float> GroundHeightBelow(Vector3 point) const override;

  private:
    LayerMask mask_;
    float stepHeight_;
    float reach_;
    Ref<GameObject> ignored_;
};

}  // namespace pinehunt

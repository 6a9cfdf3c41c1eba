#include "platform/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/physics/ColliderBody.h"

namespace pinehunt {

TerrainCollider::TerrainCollider(std::shared_ptr<const HeightGrid> grid) : grid_(std::move(grid)) {
    if (!grid_ || !grid_->Valid())
        Fatal("TerrainCollider: the height grid is missing or malformed");
    minHeight_ = grid_->MinHeight();
    // A flat terrain still needs a height range for its bounding box.
    maxHeight_ = std::max(grid_->MaxHeight(), minHeight_ + 0.01f);
    // Bullet centres a height field on its bounding box.
    centre_ = {grid_->originX + grid_->sizeX() * 0.5f, (minHeight_ + maxHeight_) * 0.5f,
               grid_->originZ + grid_->sizeZ() * 0.5f};
    setStatic(true);
}

std::unique_ptr<btCollisionShape> TerrainCollider::MakeShape(Vector3 /*scale*/) const {
    auto shape = std::make_unique<btHeightfieldTerrainShape>(
        grid_->columns, grid_->rows, grid_->heights.data(), minHeight_, maxHeight_, 1, false);
    shape->setLocalScaling(btVector3(grid_->spacing, 1.0f, grid_->spacing));
    return shape;
}

Vector3 TerrainCollider::ShapeOffset() const {
    return centre_;
}

}  // namespace pinehunt

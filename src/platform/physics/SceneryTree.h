#pragma once
// Inside the physics library only: the rebuild of a scenery tree, and the shapes one
// device's rebuilds leave for the others (SceneryTreeShapes).

#include <btBulletCollisionCommon.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/physics/SceneryTreeShapes.h"

namespace pinehunt {

// A rebuilt tree, and the tree it was rebuilt from. Bullet's rebuild reads only the old
// tree's leaves, in its order, and their boxes: an equal tree rebuilds into this shape.
struct TreeShape {
    // The old tree depth first, the first child first: 1 for an inner node, 0 for a leaf.
    std::vector<uint8_t> before;
    std::vector<btDbvtVolume> leaves;  // the old tree's leaf boxes in that order
    // The new tree's inner nodes depth first. A child is an inner node's index, or ~(the
    // index of a leaf in `leaves`).
    struct Inner {
        btDbvtVolume volume;
        int32_t child[2];
    };
    std::vector<Inner> inners;
    int32_t root = 0;
};

// The trees a device rebuilds, each with its own shape.
enum class SceneryTreeRole { FirstSet = 0, SecondSet = 1, StaticTriggers = 2 };

struct SceneryTreeShapes::Impl {
    std::shared_ptr<const TreeShape> Get(SceneryTreeRole role) const;
    // Keeps the shape unless one is here already.
    void Offer(SceneryTreeRole role, std::shared_ptr<const TreeShape> shape);

    mutable std::mutex mutex;
    std::array<std::shared_ptr<const TreeShape>, 3> shapes;
    std::atomic<size_t> taken{0};
};

// Rebuilds the tree as btDbvt::optimizeTopDown does. With `shared`, a tree equal to the one
// the role's shape was built from takes that shape; a device that rebuilds leaves its new
// tree's shape for the role if it has none.
void RebuildTree(btDbvt& tree, SceneryTreeShapes* shared, SceneryTreeRole role);

}  // namespace pinehunt

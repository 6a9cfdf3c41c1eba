#pragma once
// The scenery trees of one process's devices, built once. A device that rebuilds its scenery
// tree (at its first fixed step, and after its scenery changed) leaves the shape of the new
// tree here if none is here yet; a device whose tree is the same as the one that shape was
// built from (the same nodes and the same leaf boxes, to the bit) takes the shape with its
// own leaves instead of rebuilding, and gets the tree it would have built. Any other tree is
// rebuilt by its device. A shape, once here, is never changed; any device of any thread
// may read it.

#include <cstddef>
#include <memory>

namespace pinehunt {

class SceneryTreeShapes {
  public:
    SceneryTreeShapes();
    ~SceneryTreeShapes();
    SceneryTreeShapes(const SceneryTreeShapes&) = delete;
    SceneryTreeShapes& operator=(const SceneryTreeShapes&) = delete;

    // Trees that devices took from here instead of rebuilding them.
    size_t taken() const;

    struct Impl;  // inside the physics library
    Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pinehunt

#pragma once
// Inside the physics library only: a copy of a Bullet tree for box queries, in one block.
// Each inner node holds its two children's boxes, so the walk tests a child before it goes
// there and never follows a pointer to a node it does not enter. It meets the same leaves
// as Bullet's own walk (the same boxes, tested by Bullet's own test), in another order.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace pinehunt {

class BoxQueryTree {
  public:
    // Replaces the copy with the tree as it stands; the copy keeps its storage.
    void CopyOf(const btDbvt& tree);

    // Calls found(leaf's data) for every leaf whose box meets `box`. `stack` is storage the
    // caller keeps, so a query allocates nothing once it has grown.
    template <typename Found>
    void Query(const btDbvtVolume& box, std::vector<int32_t>& stack, Found&& found) const {
        if (inners_.empty()) {
            if (single_ != nullptr && Intersect(singleBox_, box)) found(single_);
            return;
        }
        stack.clear();
        stack.push_back(0);
        while (!stack.empty()) {
            const Inner& inner = inners_[static_cast<size_t>(stack.back())];
            stack.pop_back();
            for (int c = 0; c < 2; ++c) {
                if (!Intersect(inner.box[c], box)) continue;
                const int32_t child = inner.child[c];
                if (child >= 0) {
                    stack.push_back(child);
                } else {
                    found(leaves_[static_cast<size_t>(~child)]);
                }
            }
        }
    }

  private:
    // An inner node: its children's boxes, and each child as an inner node's index or
    // ~(a leaf's index).
    struct Inner {
        btDbvtVolume box[2];
        int32_t child[2];
    };
    int32_t Add(const btDbvtNode* node);
    std::vector<Inner> inners_;
    std::vector<void*> leaves_;
    // A tree of one leaf has no inner node.
    void* single_ = nullptr;
    btDbvtVolume singleBox_;
};

}  // namespace pinehunt

/*
 * Rebuilds a tree either by Bullet's own top-down pass or by copying a result recorded from an
 * equal tree. The old tree is first flattened depth first, and positions in that order stand for
 * nodes, so a recorded shape holds no pointers and fits the nodes of another tree. A copy is tried
 * first; if it fails, Bullet rebuilds, and the result is recorded when the role has none.
 */
#include "platform/physics/SceneryTree.h"

#include <cstring>
#include <unordered_map>
#include <utility>

namespace pinehunt {

namespace {

// A tree's nodes before its rebuild, depth first.
struct OldTree {
    // The order fixes the structure: 1,1,0,0,0 has its inner child first, 1,0,1,0,0 has it second.
    std::vector<uint8_t> kinds;  // as TreeShape::before
    std::vector<btDbvtNode*> leaves;
    std::vector<btDbvtNode*> inners;
};

OldTree ReadOldTree(btDbvtNode* root) {
    OldTree old;
    std::vector<btDbvtNode*> stack{root};
    while (!stack.empty()) {
        btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isinternal()) {
            old.kinds.push_back(1);
            old.inners.push_back(node);
            // The second child goes on the stack first, so the first one is visited first.
            stack.push_back(node->childs[1]);
            stack.push_back(node->childs[0]);
        } else {
            old.kinds.push_back(0);
            old.leaves.push_back(node);
        }
    }
    return old;
}

// The box as the rebuild reads it: its corners (the fourth lane is never read).
bool SameLeafBox(const btDbvtVolume& a, const btDbvtVolume& b) {
    // Compared bit for bit, so 0.0 and -0.0 differ; that costs only a full rebuild.
    constexpr size_t kCorner = 3 * sizeof(btScalar);
    return std::memcmp(&a.Mins().x(), &b.Mins().x(), kCorner) == 0 &&
           std::memcmp(&a.Maxs().x(), &b.Maxs().x(), kCorner) == 0;
}

// The shape of a tree just rebuilt from `old` (whose leaves it still holds).
std::shared_ptr<const TreeShape> RecordShape(const btDbvt& tree, const OldTree& old) {
    auto shape = std::make_shared<TreeShape>();
    shape->before = old.kinds;
    shape->leaves.reserve(old.leaves.size());
    std::unordered_map<const btDbvtNode*, int32_t> leafIndex;
    for (const btDbvtNode* leaf : old.leaves) {
        leafIndex.emplace(leaf, static_cast<int32_t>(shape->leaves.size()));
        shape->leaves.push_back(leaf->volume);
    }
    // Only the count of the old inner nodes is used, as Bullet's rebuild frees them.
    shape->inners.reserve(old.inners.size());
    const auto add = [&](const auto& self, const btDbvtNode* node) -> int32_t {
        // Leaf 0 becomes -1 and leaf 2 becomes -3, so the sign tells leaves from inner nodes. A
        // tree of one leaf has root -1 and no inner nodes.
        if (node->isleaf()) return ~leafIndex.at(node);
        const auto at = static_cast<int32_t>(shape->inners.size());
        shape->inners.push_back(TreeShape::Inner{node->volume, {0, 0}});
        const int32_t first = self(self, node->childs[0]);
        const int32_t second = self(self, node->childs[1]);
        shape->inners[static_cast<size_t>(at)].child[0] = first;
        shape->inners[static_cast<size_t>(at)].child[1] = second;
        return at;
    };
    shape->root = add(add, tree.m_root);
    return shape;
}

// Gives the tree the shape, with its own nodes (the old inner nodes are reused: a tree of n
// leaves has n - 1 of them before and after), if the old tree is the one the shape was
// built from.
bool TakeShape(btDbvt& tree, const TreeShape& shape, const OldTree& old) {
    // Both checks finish before the first write, so a refusal leaves the tree untouched for
    // Bullet's rebuild. Equal kinds also mean equal node counts, which keeps the indices below in
    // range.
    if (old.kinds != shape.before) return false;
    for (size_t i = 0; i < old.leaves.size(); ++i) {
        if (!SameLeafBox(old.leaves[i]->volume, shape.leaves[i])) return false;
    }
    const auto node = [&](int32_t ref) {
        return ref >= 0 ? old.inners[static_cast<size_t>(ref)]
                        : old.leaves[static_cast<size_t>(~ref)];
    };
    for (size_t i = 0; i < shape.inners.size(); ++i) {
        const TreeShape::Inner& inner = shape.inners[i];
        btDbvtNode* n = old.inners[i];
        n->volume = inner.volume;
        for (int c = 0; c < 2; ++c) {
            // Leaves get only a new parent here; their data and boxes stay as they were.
            n->childs[c] = node(inner.child[c]);
            n->childs[c]->parent = n;
        }
    }
    tree.m_root = node(shape.root);
    tree.m_root->parent = nullptr;
    return true;
}

}  // namespace

SceneryTreeShapes::SceneryTreeShapes() : impl_(std::make_unique<Impl>()) {}
SceneryTreeShapes::~SceneryTreeShapes() = default;

size_t SceneryTreeShapes::taken() const {
    return impl_->taken.load();
}

std::shared_ptr<const TreeShape> SceneryTreeShapes::Impl::Get(SceneryTreeRole role) const {
    const std::lock_guard lock(mutex);
    return shapes[static_cast<size_t>(role)];
}

void SceneryTreeShapes::Impl::Offer(SceneryTreeRole role, std::shared_ptr<const TreeShape> shape) {
    const std::lock_guard lock(mutex);
    std::shared_ptr<const TreeShape>& slot = shapes[static_cast<size_t>(role)];
    // Two devices may both find the slot empty and record; the first to arrive is kept and the
    // other dropped.
    if (!slot) slot = std::move(shape);
}

void RebuildTree(btDbvt& tree, SceneryTreeShapes* shared, SceneryTreeRole role) {
    if (tree.m_root == nullptr) return;
    if (shared == nullptr) {
        tree.optimizeTopDown();
        return;
    }
    SceneryTreeShapes::Impl& shapes = shared->impl();
    // Read before either rebuild, as both rearrange the nodes and the record needs the former
    // order.
    const OldTree old = ReadOldTree(tree.m_root);
    const std::shared_ptr<const TreeShape> shape = shapes.Get(role);
    if (shape && TakeShape(tree, *shape, old)) {
        ++shapes.taken;
        return;
    }
    tree.optimizeTopDown();
    // A shape that was present but did not fit stays in place, and this tree is not recorded.
    if (!shape) shapes.Offer(role, RecordShape(tree, old));
}

}  // namespace pinehunt

// The scenery trees' rebuild, shared with the process's other devices where it can be.

#include <utility>

#include "platform/physics/ColliderBody.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/SceneryTree.h"

namespace pinehunt {

// Rebuilds the two scenery sets and the static trigger tree, with shared shapes if there are any,
// and then takes flat copies for the ray walks. The copies must follow the rebuilds, since they
// record the finished node layout.
void PhysicsWorld::Impl::RebuildScenery() {
    SceneryTreeShapes* shared = sharedTrees.get();
    RebuildTree(sceneryBroadphase.m_sets[0], shared, SceneryTreeRole::FirstSet);
    RebuildTree(sceneryBroadphase.m_sets[1], shared, SceneryTreeRole::SecondSet);
    RebuildTree(staticTriggers, shared, SceneryTreeRole::StaticTriggers);
    sceneryChanged = false;
    for (int set = 0; set < 2; ++set)
        flatScenery[set].CopyOf(sceneryBroadphase.m_sets[set]);
    flatSceneryValid = true;
    flatTriggers.CopyOf(staticTriggers);
}

// Only stores the shapes; the trees change at the next RebuildScenery.
void PhysicsWorld::ShareSceneryTrees(std::shared_ptr<SceneryTreeShapes> shapes) {
    impl_->sharedTrees = std::move(shapes);
}

// Lists a tree's nodes parent first: 0 and 1 are the scenery sets, 2 the static triggers. Another
// number or an empty tree gives an empty list.
std::vector<SceneryTreeNode> PhysicsWorld::SceneryTree(int which) const {
    std::vector<SceneryTreeNode> nodes;
    if (which < 0 || which > 2) return nodes;
    const Impl& s = *impl_;
    const btDbvt& tree = which == 2 ? s.staticTriggers : s.sceneryBroadphase.m_sets[which];
    if (tree.m_root == nullptr) return nodes;
    std::vector<const btDbvtNode*> stack{tree.m_root};
    while (!stack.empty()) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        SceneryTreeNode node;
        node.leaf = n->isleaf();
        for (int i = 0; i < 3; ++i) {
            node.min[i] = n->volume.Mins()[i];
            node.max[i] = n->volume.Maxs()[i];
        }
        if (node.leaf) {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
            const Collider* c =
                ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            // An id of 0 marks a leaf whose object has no collider.
            node.collider = c != nullptr ? c->id() : 0;
        } else {
            // The second child is pushed first so that the first is popped and listed before it.
            stack.push_back(n->childs[1]);
            stack.push_back(n->childs[0]);
        }
        nodes.push_back(node);
    }
    return nodes;
}

}  // namespace pinehunt

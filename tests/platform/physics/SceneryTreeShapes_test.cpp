// Devices that share scenery tree shapes: a device whose scenery tree is the one a shape was
// built from takes it and gets, node for node, the tree it would have built itself; any
// other device builds its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/physics/SceneryTreeShapes.h"

namespace pinehunt::testing {
namespace {

// Changes to the scenery one device builds.
struct SceneryChange {
    const char* name;
    int movedBox = -1;      // this box a little aside
    int movedTrigger = -1;  // this trigger a little aside
    bool extraBox = false;  // one box more, added last
    bool reversed = false;  // the boxes added last to first
};

constexpr int kForestBoxes = 300;  // over Bullet's 128 leaves, so both ways of its rebuild run
constexpr int kForestTriggers = 40;

Vector3 ForestSpot(int i, float spread) {
    // Scattered, not on a grid, so the tree's form depends on every box.
    const auto hash = static_cast<uint32_t>(i) * 2654435761u;
    return {static_cast<float>(hash % 997) / 997.0f * spread, static_cast<float>(i % 3),
            static_cast<float>((hash >> 10) % 991) / 991.0f * spread};
}

void AddForestBox(World& world, int i, bool moved) {
    Vector3 at = ForestSpot(i, 200);
    if (moved) at.x += 0.01f;
    const float size = 0.5f + static_cast<float>(i % 7) * 0.3f;
    GameObject& o = Box(world, "box " + std::to_string(i), at, Vector3(size, 2, size));
    o.GetComponent<Collider>()->setStatic(true);
}

void AddForestTrigger(World& world, int i, bool moved) {
    Vector3 at = ForestSpot(i + 1000, 200);
    if (moved) at.z += 0.01f;
    GameObject& o = Sphere(world, "trigger " + std::to_string(i), at, 2.0f, true);
    o.GetComponent<Collider>()->setStatic(true);
}

void BuildForest(World& world, const SceneryChange& change) {
    for (int n = 0; n < kForestBoxes; ++n) {
        const int i = change.reversed ? kForestBoxes - 1 - n : n;
        AddForestBox(world, i, i == change.movedBox);
    }
    if (change.extraBox) AddForestBox(world, kForestBoxes, false);
    for (int i = 0; i < kForestTriggers; ++i)
        AddForestTrigger(world, i, i == change.movedTrigger);
}

struct SeenTrees {
    std::array<std::vector<SceneryTreeNode>, 3> trees;
    // Rays across the forest: what they hit, and whether it is this device's own collider.
    std::vector<std::string> hits;
    bool ownColliders = true;
};

void LookAtTrees(TestDevice& device, SeenTrees& seen) {
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
    for (int which = 0; which < 3; ++which)
        seen.trees[static_cast<size_t>(which)] = physics.SceneryTree(which);
    seen.hits.clear();
    for (int r = 0; r < 20; ++r) {
        const Vector3 from(-5, 1, static_cast<float>(r) * 10);
        const auto hit = physics.RaycastExcept(from, {1, 0, 0.1f}, 400, LayerMask::All(), nullptr,
                                               QueryTriggers::Collide);
        if (!hit) continue;
        seen.hits.push_back(hit->gameObject->name() + " " + std::to_string(hit->distance));
        if (&hit->gameObject->world() != &device.world()) seen.ownColliders = false;
    }
}

// One device with the scenery, after its first fixed step.
SeenTrees RunDevice(const std::shared_ptr<SceneryTreeShapes>& shared, const SceneryChange& change) {
    TestDevice device;
    if (shared) device->Service<PhysicsWorld>().ShareSceneryTrees(shared);
    BuildForest(device.world(), change);
    device.Frames(3);
    SeenTrees seen;
    LookAtTrees(device, seen);
    return seen;
}

// The index of the first node in which two trees differ, or -1.
int FirstDifference(const std::vector<SceneryTreeNode>& a, const std::vector<SceneryTreeNode>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || !(a[i] == b[i])) return static_cast<int>(i);
    }
    return -1;
}

void ExpectTreesLike(const SeenTrees& got, const SeenTrees& want) {
    for (size_t which = 0; which < 3; ++which)
        EXPECT_EQ(FirstDifference(got.trees[which], want.trees[which]), -1) << "tree " << which;
    EXPECT_EQ(got.hits, want.hits);
}

TEST(SceneryTreeShapes, TwoDevicesWithOneSceneryGetTheTreeEachWouldBuild) {
    const SeenTrees own = RunDevice(nullptr, SceneryChange{});
    ASSERT_FALSE(own.trees[0].empty());
    ASSERT_FALSE(own.trees[2].empty());
    ASSERT_FALSE(own.hits.empty());

    const auto shared = std::make_shared<SceneryTreeShapes>();
    const SeenTrees first = RunDevice(shared, SceneryChange{});
    EXPECT_EQ(shared->taken(), 0u);  // the first builds its own and leaves the shapes
    const SeenTrees second = RunDevice(shared, SceneryChange{});
    // The colliders' first set and the static triggers (the second set is empty).
    EXPECT_EQ(shared->taken(), 2u);
    ExpectTreesLike(first, own);
    ExpectTreesLike(second, own);
    EXPECT_TRUE(second.ownColliders);
}

TEST(SceneryTreeShapes, ADeviceWithOtherSceneryBuildsItsOwnTree) {
    // taken: the trees the changed device still takes (a box is not a trigger).
    struct Case {
        SceneryChange change;
        size_t taken;
    };
    const Case cases[] = {
        {{.name = "a box moved", .movedBox = 17}, 1},
        {{.name = "a trigger moved", .movedTrigger = 5}, 0},
        {{.name = "a box more", .extraBox = true}, 1},
        {{.name = "the boxes added in another order", .reversed = true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change.name);
        const auto shared = std::make_shared<SceneryTreeShapes>();
        RunDevice(shared, SceneryChange{});
        const SeenTrees changed = RunDevice(shared, c.change);
        EXPECT_EQ(shared->taken(), c.taken);
        ExpectTreesLike(changed, RunDevice(nullptr, c.change));
    }
}

TEST(SceneryTreeShapes, SceneryMovedLaterIsRebuiltByTheDevice) {
    const auto shared = std::make_shared<SceneryTreeShapes>();
    RunDevice(shared, SceneryChange{});
    // The same scenery, whose first box is moved after the first step, with and without the
    // shapes: the second rebuild's tree is no longer the shared one's.
    std::optional<SeenTrees> seen[2];
    for (int share = 0; share < 2; ++share) {
        TestDevice device;
        if (share == 1) device->Service<PhysicsWorld>().ShareSceneryTrees(shared);
        BuildForest(device.world(), SceneryChange{});
        device.Frames(3);
        GameObject* box = device.world().Find("box 0");
        ASSERT_NE(box, nullptr);
        box->transform().setPosition(box->transform().position() + Vector3(0.5f, 0, 0));
        box->GetComponent<Collider>()->SyncTransform();
        device.Frames(3);
        seen[share].emplace();
        LookAtTrees(device, *seen[share]);
    }
    EXPECT_EQ(shared->taken(), 2u);  // at the first step only
    ExpectTreesLike(*seen[1], *seen[0]);
}

}  // namespace
}  // namespace pinehunt::testing

/*
 * Checks that a transform's kept world pose, which goes stale on a change and is brought up to
 * date on a read, equals one composed afresh from its parents. The fixture builds the chain root,
 * mid, leaf; the tests change parts of it in different orders and compare bit for bit. Reading is
 * itself a step here, because it makes a stale pose current and so decides what the next change
 * has to mark. Further tests cover the world version, a stamp that grows with changes on the way
 * to the root, and the watches told of possible changes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// The world pose composed afresh from the chain of parents, as a reference for the kept one.
struct Reference {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
Reference Compose(const Transform& t) {
    if (t.parent() == nullptr) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Reference up = Compose(*t.parent());
    // Scales the local position, turns it, then adds the parent's position: with an unturned
    // parent at x = 1 and scale 2, a child at local x = 3 lands at 1 + 3 * 2 = 7. The comparison
    // is by bits, so reordering these operations can fail the tests through rounding alone.
    return {up.position + up.rotation * (t.localPosition() * up.scale),
            up.rotation * t.localRotation(), up.scale * t.localScale()};
}

// Bit for bit: a kept pose must be the very value a fresh composition gives.
template <typename V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}
void ExpectFresh(const Transform& t) {
    // Works from local values and parents alone, so computing the reference does not refresh the
    // kept poses under test.
    const Reference r = Compose(t);
    EXPECT_TRUE(SameBits(t.position(), r.position)) << t.gameObject().name();
    EXPECT_TRUE(SameBits(t.rotation(), r.rotation)) << t.gameObject().name();
    EXPECT_TRUE(SameBits(t.lossyScale(), r.scale)) << t.gameObject().name();
}

class TransformPose : public ::testing::Test {
  protected:
    // Declared first because members are initialized in order and the references below come from
    // its world.
    TestDevice t;
    Transform& root = t.world().Create("root").transform();
    Transform& mid = t.world().Create("mid").transform();
    Transform& leaf = t.world().Create("leaf").transform();
    void SetUp() override {
        mid.SetParent(&root, false);
        leaf.SetParent(&mid, false);
        root.setLocalPosition({1.5f, -2, 3});
        root.setLocalRotation(Math::Euler({10, 20, 30}));
        root.setLocalScale({2, 2, 0.5f});
        mid.setLocalPosition({0.25f, 4, -1});
        mid.setLocalRotation(Math::Euler({-45, 5, 0}));
        leaf.setLocalPosition({3, 0.1f, 7});
        leaf.setLocalRotation(Math::Euler({0, 90, 12}));
        leaf.setLocalScale({1, 3, 1});
    }
    void ExpectAllFresh() {
        ExpectFresh(root);
        ExpectFresh(mid);
        ExpectFresh(leaf);
    }
};

TEST_F(TransformPose, AReadAfterEveryKindOfChangeEqualsAFreshComposition) {
    ExpectAllFresh();
    root.setLocalPosition({-7, 1, 2});  // the top of the chain: both below are stale
    ExpectFresh(leaf);
    ExpectFresh(mid);
    mid.setLocalRotation(Math::Euler({3, 2, 1}));
    ExpectAllFresh();
    root.setLocalScale({1, 0.25f, 4});
    ExpectFresh(mid);  // the middle first, then the leaf below it
    ExpectFresh(leaf);
    leaf.setLocalScale({2, 2, 2});
    ExpectAllFresh();
}

TEST_F(TransformPose, AChangeAboveAnAlreadyStaleChildStillReachesTheLeaf) {
    ExpectAllFresh();
    mid.setLocalPosition({9, 9, 9});  // mid and leaf stale, not read
    // The middle is already stale when this change arrives from above; the leaf must still take in
    // both changes.
    root.setLocalRotation(Math::Euler({0, 180, 0}));
    ExpectFresh(leaf);
    root.setLocalPosition({1, 1, 1});  // read the root only; the rest stays stale
    ExpectFresh(root);
    ExpectFresh(leaf);
}

TEST_F(TransformPose, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    Transform& other = t.world().Create("other").transform();
    other.setLocalPosition({100, 0, -50});
    other.setLocalRotation(Math::Euler({0, 33, 0}));
    ExpectAllFresh();
    const Vector3 before = leaf.position();
    leaf.SetParent(&other, true);
    // Keeping the world position means deriving a new local one through the new parent, which
    // rounds, hence a tolerance instead of equal bits.
    EXPECT_NEAR(glm::length(leaf.position() - before), 0.0f, 1e-3f);
    ExpectFresh(leaf);
    other.setLocalPosition({0, 10, 0});
    ExpectFresh(leaf);
    mid.SetParent(nullptr, false);
    ExpectFresh(mid);
    EXPECT_TRUE(SameBits(mid.position(), mid.localPosition()));
    leaf.SetParent(&mid, false);
    root.setLocalPosition({5, 5, 5});  // no longer above the leaf
    ExpectAllFresh();
}

TEST_F(TransformPose, WorldSettersAndPointConversionsUseTheCurrentPose) {
    ExpectAllFresh();
    root.setLocalRotation(Math::Euler({0, 0, 90}));
    // The root has turned and nothing has been read since, so turning this world position into a
    // local one needs the parent's current pose, not the kept one.
    leaf.setPosition({4, 5, 6});
    EXPECT_NEAR(glm::length(leaf.position() - Vector3(4, 5, 6)), 0.0f, 1e-4f);
    ExpectFresh(leaf);
    mid.setRotation(Math::Euler({0, 90, 0}));
    ExpectAllFresh();
    const Vector3 p = mid.TransformPoint({1, 2, 3});
    const Reference r = Compose(mid);
    EXPECT_TRUE(SameBits(p, r.position + r.rotation * (Vector3(1, 2, 3) * r.scale)));
    EXPECT_NEAR(glm::length(mid.InverseTransformPoint(p) - Vector3(1, 2, 3)), 0.0f, 1e-4f);
}

TEST_F(TransformPose, TheWorldVersionIsTheNewestChangeOnTheWayToTheRoot) {
    const uint64_t start = leaf.worldVersion();
    EXPECT_EQ(leaf.worldVersion(), start) << "reading changes nothing";
    root.setLocalPosition({0, 0, 1});
    const uint64_t afterRoot = leaf.worldVersion();
    EXPECT_GT(afterRoot, start);
    EXPECT_EQ(afterRoot, root.worldVersion());
    EXPECT_EQ(mid.worldVersion(), afterRoot);
    leaf.setLocalPosition({0, 2, 0});  // below: the root keeps its version
    EXPECT_GT(leaf.worldVersion(), afterRoot);
    EXPECT_EQ(root.worldVersion(), afterRoot);
    const uint64_t afterLeaf = leaf.worldVersion();
    mid.setLocalScale({2, 1, 1});
    // The middle's new stamp must exceed one that the leaf took earlier, so stamps have to be
    // comparable between transforms, not counted separately in each.
    EXPECT_GT(mid.worldVersion(), afterLeaf);
    EXPECT_EQ(leaf.worldVersion(), mid.worldVersion());
    EXPECT_EQ(root.worldVersion(), afterRoot);
}

TEST_F(TransformPose, WritingTheHeldValueTakesNoStampAndAnyOtherBitsDo) {
    mid.setLocalPosition({1, 0, -2});
    mid.setLocalRotation(Math::Euler({0, 30, 0}));
    mid.setLocalScale({2, 2, 2});
    ExpectAllFresh();
    struct Case {
        const char* what;
        void (*write)(Transform&);
        bool changes;
    };
    const Case cases[] = {
        {"same position", [](Transform& m) { m.setLocalPosition(m.localPosition()); }, false},
        {"same rotation", [](Transform& m) { m.setLocalRotation(m.localRotation()); }, false},
        {"same scale", [](Transform& m) { m.setLocalScale(m.localScale()); }, false},
        {"moved position",
         [](Transform& m) {
             m.setLocalPosition({1, 0, -3});
         },
         true},
        // -0 equals 0 but is another value (atan2 and division tell them apart).
        {"negative zero",
         [](Transform& m) {
             // Differs from the held {1, 0, -2} in the sign bit of y alone, so a comparison with
             // == would miss the change.
             m.setLocalPosition({1, -0.0f, -2});
         },
         true},
        {"turned rotation",
         [](Transform& m) {
             m.setLocalRotation(Math::Euler({0, 31, 0}));
         },
         true},
        {"grown scale",
         [](Transform& m) {
             m.setLocalScale({2, 2, 3});
         },
         true},
    };
    for (const Case& c : cases) {
        // Undoes the previous case's write; the version is read after this, so a difference comes
        // from the case alone.
        mid.setLocalPosition({1, 0, -2});
        mid.setLocalRotation(Math::Euler({0, 30, 0}));
        mid.setLocalScale({2, 2, 2});
        const uint64_t before = leaf.worldVersion();
        c.write(mid);
        EXPECT_EQ(leaf.worldVersion() != before, c.changes) << c.what;
        EXPECT_EQ(mid.worldVersion() != before, c.changes) << c.what;
        ExpectAllFresh();
    }
}

TEST_F(TransformPose, AChildDestroyedWithItsParentLeavesTheOthersFresh) {
    ExpectAllFresh();
    t.world().Destroy(mid.gameObject());
    t.Frame();
    EXPECT_EQ(root.childCount(), 0);
    // A move is passed on to children, so the root must no longer hold a link to the destroyed
    // middle. From here on mid and leaf refer to destroyed objects, and just the root is read.
    root.setLocalPosition({0, 1, 0});
    ExpectFresh(root);
}

// Counts the times its transform is told that its pose may have changed.
struct Told final : PoseWatch {
    int count = 0;
    void PoseMayHaveChanged() override { ++count; }
};

TEST_F(TransformPose, AChildThatReadItsPoseHearsTheNextChangeAboveIt) {
    // A transform that moves skips children known to be stale still; a child that has
    // read its pose since must be marked and told again, and a grandchild through it.
    Told midTold, leafTold;
    mid.AddWatch(midTold);
    leaf.AddWatch(leafTold);
    ExpectAllFresh();
    struct Step {
        const char* what;
        std::function<void()> act;
        int mid, leaf;  // times told, after the step
    };
    float x = 0;
    // Uses a new x on each call, since writing the held value counts as no change and would tell
    // nobody.
    auto moveRoot = [&] { root.setLocalPosition({x += 1, 0, 0}); };
    // The counts are running totals. When the middle reads alone after 2, 2, the leaf stays stale,
    // so the next root move tells the middle and skips the leaf, giving 3, 2; once the leaf reads,
    // both are current and the next change gives 4, 3.
    const Step steps[] = {
        {"the root moves", moveRoot, 1, 1},
        {"again, nothing read below", moveRoot, 1, 1},
        {"the leaf reads (the middle with it)", [&] { (void)leaf.position(); }, 1, 1},
        {"the root moves", moveRoot, 2, 2},
        {"the middle reads alone", [&] { (void)mid.rotation(); }, 2, 2},
        {"the root moves", moveRoot, 3, 2},
        {"the leaf reads", [&] { (void)leaf.lossyScale(); }, 3, 2},
        {"the root turns",
         [&] {
             root.setLocalRotation(Math::Euler({0, x * 10, 0}));
         },
         4, 3},
        {"the middle reads, then moves itself",
         [&] {
             (void)mid.position();
             mid.setLocalPosition({0, x, 0});
         },
         5, 3},
        {"the leaf reads, the root moves",
         [&] {
             (void)leaf.position();
             moveRoot();
         },
         6, 4},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(midTold.count, step.mid) << step.what;
        EXPECT_EQ(leafTold.count, step.leaf) << step.what;
    }
    ExpectAllFresh();
    // The watches are locals that end with this test body, before the fixture's transforms do, so
    // they must be taken off first.
    mid.RemoveWatch(midTold);
    leaf.RemoveWatch(leafTold);
}

TEST_F(TransformPose, ReadsInAnyOrderBetweenChangesStayFresh) {
    // Moves anywhere in the chain, each followed by reads of a varying part of it.
    Transform* const chain[] = {&root, &mid, &leaf};
    // The three indexes run at different speeds. At i = 10 the middle moves, the root turns and
    // the leaf is read, then the whole chain; at i = 7 the middle moves, the leaf turns and
    // nothing is read, so stale poses carry over to the next round.
    for (int i = 0; i < 60; ++i) {
        chain[i % 3]->setLocalPosition({0.5f * i, -0.25f * i, 1.0f + i});
        chain[(i / 3) % 3]->setLocalRotation(Math::Euler({3.0f * i, 7.0f * i, 1}));
        if (i % 2 == 0) ExpectFresh(*chain[(i / 2) % 3]);
        if (i % 5 == 0) ExpectAllFresh();
    }
    ExpectAllFresh();
}

}  // namespace
}  // namespace pinehunt

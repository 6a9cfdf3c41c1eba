/*
 * Checks path, sample and ray queries against a floor whose wall and island have known places, so
 * the expected results follow from plain geometry. The query tests share one mesh, built once for
 * the suite, while each gets a new device whose NavWorld is handed that mesh. The build tests at
 * the end make their own meshes, to check the errors for unusable geometry and that the thread
 * count does not change the result. Tolerances leave room for the voxels the mesh is built from.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/nav/NavWorld.h"
#include "support/FlatFloor.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

// A floor from -20 to 20 with a wall along z = 0 from x = -20 to x = 5, and an island
// floor (unconnected) at height 10.
std::shared_ptr<const NavMesh> BuildWalledFloor() {
    // AddFlatSquare takes half the side, so the island covers 40 to 50 in x and z, 20 units beyond
    // the floor's edge and 10 above it.
    NavMeshGeometry g;
    AddFlatSquare(g, 20);
    g.AddBox({-7.5f, 0, 0}, {25, 3, 1});
    AddFlatSquare(g, 5, 10, 45, 45);
    return NavMesh::Build(g);
}

class NavQueriesTest : public ::testing::Test {
  protected:
    // Built once, as the tests only read it; the reset drops the suite's reference before static
    // destruction.
    static void SetUpTestSuite() { mesh_ = BuildWalledFloor(); }
    static void TearDownTestSuite() { mesh_.reset(); }
    NavQueriesTest() { nav.SetNavMesh(mesh_); }
    static std::shared_ptr<const NavMesh> mesh_;
    TestDevice device;
    // Must be declared after device, which it is taken from.
    NavWorld& nav = device->Service<NavWorld>();
};
std::shared_ptr<const NavMesh> NavQueriesTest::mesh_;

TEST_F(NavQueriesTest, TheMeshIsTiled) {
    ASSERT_TRUE(mesh_);
    EXPECT_GT(mesh_->tileCount(), 1);
    EXPECT_GT(mesh_->polygonCount(), 0);
}

// Three corners are the least a bent path can have: start, turn, end. The shortest way round the
// bare wall is 2 * sqrt(15 * 15 + 10 * 10), about 36.1, against 20 straight through it; the agent
// radius pushes the turn further out, so the real path is longer still.
TEST_F(NavQueriesTest, CalculatePathGoesAroundTheWall) {
    const NavPath path = nav.CalculatePath({-10, 0, -10}, {-10, 0, 10});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -10, 0.3f);
    EXPECT_NEAR(path.corners.back().z, 10, 0.3f);
    // Past the wall's end at x = 5 (plus the agent radius).
    float maxX = -100;
    for (const Vector3& c : path.corners)
        maxX = std::max(maxX, c.x);
    EXPECT_GT(maxX, 5.2f);
    // Twice the way from x = -10 to the wall's end, 10 units to each side.
    EXPECT_GT(path.Length(), 2 * std::sqrt(15.0f * 15.0f + 10.0f * 10.0f));
}

TEST_F(NavQueriesTest, PathsToUnconnectedOrMissingPlaces) {
    // Partial means both ends are on the mesh but not joined. An end with no floor near it, 30
    // units up or far outside, makes the path Invalid instead.
    EXPECT_EQ(nav.CalculatePath({-10, 0, -10}, {45, 10, 45}).status, NavPathStatus::Partial);
    EXPECT_EQ(nav.CalculatePath({-10, 30, -10}, {10, 0, 10}).status, NavPathStatus::Invalid);
    EXPECT_EQ(nav.CalculatePath({-10, 0, -10}, {200, 0, 200}).status, NavPathStatus::Invalid);
    // A second device whose NavWorld was given no mesh: a query there must answer Invalid.
    TestDevice bare("bare");
    EXPECT_EQ(bare->Service<NavWorld>().CalculatePath({0, 0, 0}, {1, 0, 1}).status,
              NavPathStatus::Invalid);
}

TEST_F(NavQueriesTest, SamplePositionFindsTheNearestFloorWithinReach) {
    const auto near = nav.SamplePosition({-10, 1, -10}, 2);
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->y, 0, 0.3f);
    EXPECT_NEAR(near->x, -10, 0.01f);
    // The floor is 5 units below, beyond the reach of 2; the first query was only 1 above it.
    EXPECT_FALSE(nav.SamplePosition({-10, 5, -10}, 2));
    // From inside the wall, the nearest floor is beside it.
    const auto beside = nav.SamplePosition({-10, 0, 0}, 3);
    ASSERT_TRUE(beside);
    // The floor begins about 1.0 from the wall's middle line, half the wall's thickness plus the
    // agent radius; 0.9 allows for rounding.
    EXPECT_GE(std::fabs(beside->z), 0.9f);
}

TEST_F(NavQueriesTest, RaycastStopsAtTheWallEdge) {
    const NavRaycastHit blocked = nav.Raycast({-10, 0, -10}, {-10, 0, 10});
    EXPECT_TRUE(blocked.hit);
    // The wall face is at z = -0.5; the floor keeps an agent radius (0.5) plus up to two
    // voxels away from it.
    EXPECT_LT(blocked.position.z, -0.95f);
    EXPECT_GT(blocked.position.z, -1.9f);
    // The ray starts at z = -10, so a stop at z = -1.5 would give 8.5. The normal points back
    // towards the start.
    EXPECT_NEAR(blocked.distance, 10 + blocked.position.z, 1e-3);
    EXPECT_NEAR(blocked.normal.z, -1, 0.05f);

    // At x = 10 the ray passes the wall's end at x = 5 and runs its full 20 units.
    const NavRaycastHit open = nav.Raycast({10, 0, -10}, {10, 0, 10});
    EXPECT_FALSE(open.hit);
    EXPECT_NEAR(open.distance, 20, 0.01f);
}

TEST(NavMeshBuild, RejectsGeometryWithoutFloor) {
    std::string error;
    EXPECT_FALSE(NavMesh::Build(NavMeshGeometry{}, {}, &error));
    EXPECT_NE(error.find("no triangles"), std::string::npos);
    NavMeshGeometry wall;
    wall.AddBox({0, 0, 0}, {4, 4, 4});
    // The same string is passed again, so the second build has to replace the first message.
    EXPECT_FALSE(NavMesh::Build(wall, {}, &error));
    EXPECT_NE(error.find("no walkable floor"), std::string::npos);
}

TEST(NavMeshBuild, TheSameGeometryGivesTheSameMeshWhateverTheThreadCount) {
    NavMeshGeometry g;
    AddFlatSquare(g, 20);
    g.AddBox({3, 0, 2}, {2, 2, 7}, 30);
    NavMeshSettings one;
    one.buildThreads = 1;
    NavMeshSettings many;
    many.buildThreads = 4;
    auto a = NavMesh::Build(g, one);
    auto b = NavMesh::Build(g, many);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->polygonCount(), b->polygonCount());
    EXPECT_EQ(a->tileCount(), b->tileCount());
    TestDevice d;
    NavWorld& nav = d->Service<NavWorld>();
    nav.SetNavMesh(a);
    // The straight line passes about 0.7 from the box's centre, within its half width of 1, so the
    // path has to bend round it.
    const NavPath pa = nav.CalculatePath({-15, 0, -15}, {15, 0, 15});
    nav.SetNavMesh(b);
    const NavPath pb = nav.CalculatePath({-15, 0, -15}, {15, 0, 15});
    EXPECT_EQ(pa.status, NavPathStatus::Complete);
    EXPECT_EQ(pb.status, NavPathStatus::Complete);
    ASSERT_GE(pa.corners.size(), 2u) << "a path has its start and its end at least";
    // Must be an ASSERT, since the loop indexes both lists by the size of the first.
    ASSERT_EQ(pa.corners.size(), pb.corners.size());
    for (size_t i = 0; i < pa.corners.size(); ++i)
        EXPECT_EQ(pa.corners[i], pb.corners[i]);
}

}  // namespace
}  // namespace pinehunt::testing

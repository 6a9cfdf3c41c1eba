#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavDetailPort.h"
#include "platform/nav/NavWorld.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

// A strip of floor 200 units long (x from -100 to 100) and 10 wide.
std::shared_ptr<const NavMesh> Strip() {
    NavMeshGeometry g;
    g.AddTriangle({-100, 0, -5}, {-100, 0, 5}, {100, 0, 5}, true);
    g.AddTriangle({-100, 0, -5}, {100, 0, 5}, {100, 0, -5}, true);
    return NavMesh::Build(g);
}

// Detail centres the test moves by hand.
class Watchers final : public Component, public NavDetailPort {
  public:
    void DetailCentres(std::vector<Vector3>& out) const override {
        out.insert(out.end(), points.begin(), points.end());
    }
    std::vector<Vector3> points;
};

class NavDetailTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { mesh_ = Strip(); }
    static void TearDownTestSuite() { mesh_.reset(); }
    NavDetailTest() {
        device->Service<NavWorld>().SetNavMesh(mesh_);
        near = &Agent({5, 0, 0});
        far = &Agent({-90, 0, 0});
        watchers = &device.world().Create("watchers").AddComponent<Watchers>();
    }
    NavAgent& Agent(Vector3 at) {
        GameObject& o = device.world().Create("agent");
        o.transform().setPosition(at);
        return o.AddComponent<NavAgent>();
    }
    void Bind() { navDetailPort.Bind(*watchers, *watchers); }
    // Long enough for the crowd to look at the agents' detail again.
    void Look() { device.Advance(NavWorld::kDetailInterval * 2); }

    static std::shared_ptr<const NavMesh> mesh_;
    TestDevice device;
    NavAgent* near = nullptr;
    NavAgent* far = nullptr;
    Watchers* watchers = nullptr;
};
std::shared_ptr<const NavMesh> NavDetailTest::mesh_;

TEST_F(NavDetailTest, WithoutAProviderEveryAgentIsSteeredInFull) {
    Look();
    ASSERT_TRUE(near->isOnNavMesh() && far->isOnNavMesh());
    EXPECT_TRUE(near->steeredInFull());
    EXPECT_TRUE(far->steeredInFull());
}

TEST_F(NavDetailTest, WithoutCentresEveryAgentIsSteeredInFull) {
    Bind();
    Look();
    EXPECT_TRUE(near->steeredInFull());
    EXPECT_TRUE(far->steeredInFull());
}

TEST_F(NavDetailTest, OnlyAgentsFarFromEveryCentreAreCoarse) {
    Bind();
    watchers->points = {{0, 0, 0}};
    Look();
    EXPECT_TRUE(near->steeredInFull());
    EXPECT_FALSE(far->steeredInFull());
    // A second watcher by the far agent brings it back to full steering.
    watchers->points.push_back({-80, 0, 0});
    Look();
    EXPECT_TRUE(near->steeredInFull());
    EXPECT_TRUE(far->steeredInFull());
}

TEST_F(NavDetailTest, AnAgentWalkingTowardsAWatcherComesBackToFullDetail) {
    Bind();
    watchers->points = {{60, 0, 0}};
    Look();
    ASSERT_FALSE(far->steeredInFull());
    far->setSpeed(20);
    far->SetDestination({50, 0, 0});
    device.Advance(8);  // 90 units at up to 20 units a second
    EXPECT_LT(Math::Distance(far->transform().position(), Vector3(60, 0, 0)),
              NavWorld::kFullDetailRadius);
    EXPECT_TRUE(far->steeredInFull());
}

TEST_F(NavDetailTest, AProviderThatGoesAwayLeavesEveryAgentSteeredInFull) {
    Bind();
    watchers->points = {{0, 0, 0}};
    Look();
    ASSERT_FALSE(far->steeredInFull());
    device.world().Destroy(watchers->gameObject());
    Look();
    EXPECT_TRUE(far->steeredInFull());
}

}  // namespace
}  // namespace pinehunt::testing

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
    // The near agent by the watcher (steered in full) and the far one (coarse) both set off
    // along the strip.
    void WalkNearAndFar() {
        Bind();
        watchers->points = {{5, 0, 0}};
        Look();
        ASSERT_TRUE(near->steeredInFull());
        ASSERT_FALSE(far->steeredInFull());
        near->SetDestination({40, 0, 0});
        far->SetDestination({-55, 0, 0});
    }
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

TEST_F(NavDetailTest, ACoarseAgentMovesEveryFewStepsAndAsFarAsAFullOne) {
    // Two agents walking, one by the watcher and one far from it.
    ASSERT_NO_FATAL_FAILURE(WalkNearAndFar());
    const float fixed = device->time().fixedDeltaTime;
    int farMoves = 0;
    int nearMoves = 0;
    constexpr int kFrames = 120;
    for (int i = 0; i < kFrames; ++i) {
        const Vector3 nearBefore = near->transform().position();
        const Vector3 farBefore = far->transform().position();
        device.Frame(fixed);  // one crowd step a frame
        nearMoves += near->transform().position() != nearBefore ? 1 : 0;
        farMoves += far->transform().position() != farBefore ? 1 : 0;
    }
    EXPECT_EQ(nearMoves, kFrames);
    EXPECT_NEAR(farMoves, kFrames / NavWorld::kCoarseStepEvery, 1);
    // Both started at rest at the same top speed: the coarse one walked about as far.
    const float nearWay = near->transform().position().x - 5;
    const float farWay = far->transform().position().x + 90;
    EXPECT_GT(nearWay, 5.0f);
    EXPECT_NEAR(farWay, nearWay, 0.15f * nearWay);
}

TEST_F(NavDetailTest, TheRemainingDistanceOfFullAndCoarseAgentsIsTheirWayLeftAtEveryFrame) {
    Bind();
    watchers->points = {{5, 0, 0}};
    Look();
    ASSERT_FALSE(far->steeredInFull());
    const Vector3 nearGoal{40, 0, 0};
    const Vector3 farGoal{-55, 0, 0};
    near->SetDestination(nearGoal);
    far->SetDestination(farGoal);
    device.Frame(device->time().fixedDeltaTime);  // the paths are found
    // On the open strip the way left is the straight line to the goal; frames of 1/60 s
    // step the crowd at some frames only, a coarse agent at every fifth step.
    float worstNear = 0;
    float worstFar = 0;
    int looked = 0;
    for (int i = 0; i < 180; ++i) {
        device.Frame();
        if (near->pathPending() || far->pathPending()) continue;  // the queue is searching
        ++looked;
        worstNear =
            std::max(worstNear, std::fabs(near->remainingDistance() -
                                          Math::Distance(near->transform().position(), nearGoal)));
        worstFar =
            std::max(worstFar, std::fabs(far->remainingDistance() -
                                         Math::Distance(far->transform().position(), farGoal)));
    }
    EXPECT_GT(looked, 150);
    EXPECT_LT(worstNear, 0.02f);
    EXPECT_LT(worstFar, 0.02f);
    EXPECT_LT(far->remainingDistance(), 30.0f) << "the far agent walked";
    // A new destination gives the new way at once, a reset none.
    ASSERT_TRUE(far->SetDestination({-85, 0, 0}));
    for (int i = 0; i < 10 && far->pathPending(); ++i)
        device.Frame(device->time().fixedDeltaTime);
    ASSERT_TRUE(far->hasPath());
    EXPECT_NEAR(far->remainingDistance(),
                Math::Distance(far->transform().position(), Vector3(-85, 0, 0)), 0.02f);
    far->ResetPath();
    EXPECT_EQ(far->remainingDistance(), 0.0f);
}

// The velocity an agent reports is kept apart from the crowd's entry: it must be the one
// the crowd moved it with at its last step, full or coarse, and at rest after a placement.
// On the open strip a step moves an agent by its velocity times the step's time, so the
// move of every frame tells the velocity the crowd used.
TEST_F(NavDetailTest, TheVelocityOfFullAndCoarseAgentsIsTheOneOfTheirLastStep) {
    ASSERT_NO_FATAL_FAILURE(WalkNearAndFar());
    const float fixed = device->time().fixedDeltaTime;
    // A coarse agent is stepped in full while the crowd searches its path, so it may take
    // its first step with the full step's time.
    struct Watched {
        NavAgent* agent;
        std::vector<float> stepSeconds;
        Vector3 before;
        Vector3 velocityBefore;
        int moves = 0;
        float worst = 0;
    };
    Watched watched[] = {{near, {fixed}, {}, {}},
                         {far, {fixed, fixed * NavWorld::kCoarseStepEvery}, {}, {}}};
    for (int i = 0; i < 120; ++i) {
        for (Watched& w : watched) {
            w.before = w.agent->transform().position();
            w.velocityBefore = w.agent->velocity();
        }
        device.Frame(fixed);  // one crowd step a frame
        for (Watched& w : watched) {
            const Vector3 move = w.agent->transform().position() - w.before;
            float off = Math::Distance(w.agent->velocity(), w.velocityBefore);
            if (move != Vector3(0)) {
                ++w.moves;
                off = std::numeric_limits<float>::infinity();
                for (float seconds : w.stepSeconds)
                    off = std::min(off, Math::Distance(w.agent->velocity(), move / seconds));
            }
            w.worst = std::max(w.worst, off);
        }
    }
    for (const Watched& w : watched) {
        EXPECT_GT(w.moves, 20);
        EXPECT_LT(w.worst, 0.01f);
    }
    // Placed anew, an agent is at rest.
    ASSERT_GT(Math::Magnitude(far->velocity()), 1.0f);
    ASSERT_TRUE(far->Warp({-80, 0, 0}));
    EXPECT_EQ(far->velocity(), Vector3(0));
}

// The crowd moves in fixed steps: a phone at 30 frames a second walks its agents exactly
// where one at 60 does, and one at 45 (whose frames do not divide a step) lags by less
// than a step.
TEST(NavFixedStep, AgentsWalkTheSameWayAtAnyFrameRate) {
    const std::shared_ptr<const NavMesh> mesh = Strip();
    auto walk = [&](float frame, int frames) {
        TestDevice device;
        device->Service<NavWorld>().SetNavMesh(mesh);
        GameObject& o = device.world().Create("agent");
        o.transform().setPosition({-50, 0, 0});
        NavAgent& agent = o.AddComponent<NavAgent>();
        device.Frame(device->time().fixedDeltaTime);  // one step, then the walk
        agent.SetDestination({50, 0, 0});
        for (int i = 0; i < frames; ++i)
            device.Frame(frame);
        return agent.transform().position();
    };
    const Vector3 at60 = walk(1.0f / 60, 120);  // two seconds
    const Vector3 at30 = walk(1.0f / 30, 60);
    EXPECT_EQ(at60, at30);
    const Vector3 at45 = walk(1.0f / 45, 90);
    EXPECT_NEAR(at45.x, at60.x, 3.5f * 0.02f + 1e-3f);
    EXPECT_GT(at60.x, -45.0f);
}

}  // namespace
}  // namespace pinehunt::testing

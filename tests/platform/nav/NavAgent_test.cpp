/*
 * Drives navigation agents over a small walled yard and checks where they end up, what they report
 * about their path and what happens when something else moves them. The mesh is built once for the
 * suite and shared as const, while each test gets its own device and crowd. A test places an
 * agent, sets a destination and then advances time, because paths and movement come from the
 * crowd's steps and not from the calls themselves. Results are read from the object's transform,
 * which the crowd writes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "support/FlatFloor.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

// A 60 x 60 floor (x, z from -30 to 30) with
//   - a wall along z = 0 from x = -30 to x = 10 (pass it through the gap at x > 10), and
//   - a closed pen of four walls around (20, 20), inside 16.5 < x, z < 23.5.
struct Yard {
    static constexpr float kWallEndX = 10;
    // Measured to the centre lines of the pen's walls, half a unit beyond the open inside, so an
    // agent that has pushed halfway into a wall already counts as inside.
    static bool InsidePen(Vector3 p) { return p.x > 16 && p.x < 24 && p.z > 16 && p.z < 24; }
    // The wall is 1 thick, hence 0.5 to each side of z = 0. No lower limit for x is needed, since
    // the floor ends where the wall begins, at x = -30.
    static bool InWall(Vector3 p) { return p.x < kWallEndX && std::fabs(p.z) < 0.5f; }

    static std::shared_ptr<const NavMesh> Build() {
        NavMeshGeometry g;
        AddFlatSquare(g, 30);
        // In x and z the first argument is the centre and the second the full size: -10 with a
        // width of 40 spans x = -30 to 10.
        g.AddBox({-10, 0, 0}, {40, 3, 1});
        // These two walls span x = 16 to 24 and the next two span z = 16 to 24, so their ends
        // overlap at the corners and leave no gap.
        g.AddBox({20, 0, 16}, {8, 3, 1});
        g.AddBox({20, 0, 24}, {8, 3, 1});
        g.AddBox({16, 0, 20}, {1, 3, 8});
        g.AddBox({24, 0, 20}, {1, 3, 8});
        std::string error;
        auto mesh = NavMesh::Build(g, {}, &error);
        // ADD_FAILURE is used because the fatal ASSERT macros cannot stand in a function that
        // returns a value. The null mesh is still returned to the caller.
        if (!mesh) ADD_FAILURE() << error;
        return mesh;
    }
};

class NavAgentTest : public ::testing::Test {
  protected:
    // Building once saves time for each test, and sharing is possible because the mesh is const:
    // what a test changes lives in its own NavWorld.
    static void SetUpTestSuite() { mesh_ = Yard::Build(); }
    static void TearDownTestSuite() { mesh_.reset(); }

    NavAgentTest() { nav.SetNavMesh(mesh_); }

    // The position is set before the component is added, because the agent is placed on the mesh
    // from where its object stands; tests read isOnNavMesh() straight after this call.
    NavAgent& Agent(Vector3 at, const std::string& name = "agent") {
        GameObject& o = device.world().Create(name);
        o.transform().setPosition(at);
        return o.AddComponent<NavAgent>();
    }

    // Advances frame by frame, calling `each` after every frame, until `until` holds or
    // `seconds` pass. Returns whether `until` held.
    bool Run(double seconds, const std::function<void()>& each,
             const std::function<bool()>& until = {}) {
        // The division is cut down to whole frames, so a run may end a fraction of a frame early.
        const int frames = static_cast<int>(seconds / TestDevice::kFrame);
        for (int i = 0; i < frames; ++i) {
            device.Frame();
            // Called before the stop condition is tested, so the frame that ends the run is
            // observed too. Without a condition the run lasts its full time and returns false.
            if (each) each();
            if (until && until()) return true;
        }
        return false;
    }

    static std::shared_ptr<const NavMesh> mesh_;
    TestDevice device;
    // Declared after device because it is fetched from it; swapping the two would use device
    // before it is constructed.
    NavWorld& nav = device->Service<NavWorld>();
};
std::shared_ptr<const NavMesh> NavAgentTest::mesh_;

TEST_F(NavAgentTest, CrossesAroundTheWallStopsWithinStoppingDistanceAndReportsItsPath) {
    NavAgent& agent = Agent({-20, 0, -20});
    ASSERT_TRUE(agent.isOnNavMesh());
    agent.setSpeed(6);
    agent.setStoppingDistance(1.5f);
    const Vector3 goal{-20, 0, 20};
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.pathPending());

    // SetDestination only leaves the path pending. One frame as long as a fixed step makes the
    // crowd take the step that resolves it.
    device.Frame(device->time().fixedDeltaTime);  // the crowd's next step finds the path
    ASSERT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    const float first = agent.remainingDistance();
    // Around the wall's end at x = 10: twice sqrt(30^2 + 20^2), far more than the 40 direct.
    EXPECT_GT(first, 2 * std::sqrt(30.0f * 30.0f + 20.0f * 20.0f));

    float last = first;
    int frames = 0;
    bool steadilyShorter = true;
    bool crossedWall = false;
    // The way is at least 72.1 long, about 12 s at speed 6, so 40 s leaves ample room for turning
    // and slowing down.
    const bool arrived = Run(
        40,
        [&] {
            ++frames;
            const Vector3 p = agent.transform().position();
            crossedWall = crossedWall || Yard::InWall(p);
            const float now = agent.remainingDistance();
            // The distance is compared at intervals and not on each frame, as it need not shrink
            // from one frame to the next.
            if (frames % 30 == 0) {  // twice a second
                steadilyShorter = steadilyShorter && now < last;
                last = now;
            }
        },
        [&] {
            // Being near is not enough: the agent must also be almost still, or the run would end
            // while it is still walking in. The extra 0.1 allows for a small overshoot of the
            // stopping distance.
            return Math::Distance(agent.transform().position(), goal) <= 1.5f + 0.1f &&
                   Math::Magnitude(agent.velocity()) < 0.05f;
        });
    ASSERT_TRUE(arrived) << "stuck at " << agent.transform().position().x << ", "
                         << agent.transform().position().z;
    EXPECT_TRUE(steadilyShorter);
    EXPECT_FALSE(crossedWall);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_LE(agent.remainingDistance(), 1.5f);
    EXPECT_GT(Math::Distance(agent.transform().position(), goal), 1.0f)
        << "it stops short, not at the goal";

    // It stays there.
    const Vector3 rest = agent.transform().position();
    device.Advance(2);
    EXPECT_LT(Math::Distance(agent.transform().position(), rest), 0.05f);
}

TEST_F(NavAgentTest, SpeedZeroStopsTheAgent) {
    NavAgent& agent = Agent({-20, 0, -20});
    agent.SetDestination({25, 0, -20});
    device.Advance(1);
    const float x = agent.transform().position().x;
    EXPECT_GT(x, -18) << "it walks";
    agent.setSpeed(0);
    // This second is for slowing down; the position is taken after it, so braking does not count
    // as movement in the check below.
    device.Advance(1);  // decelerates
    const Vector3 stopped = agent.transform().position();
    device.Advance(2);
    EXPECT_LT(Math::Distance(agent.transform().position(), stopped), 0.01f);
    EXPECT_TRUE(agent.hasPath());
    // No new destination is set: the path was kept at speed zero, so raising the speed alone makes
    // the agent walk again.
    agent.setSpeed(3.5f);
    device.Advance(1);
    EXPECT_GT(agent.transform().position().x, stopped.x + 1);
}

TEST_F(NavAgentTest, AnUnreachablePointIsApproachedButTheWallsHold) {
    NavAgent& agent = Agent({0, 0, 10});
    // Accepted although no path leads there, because the point itself lies on the floor. That it
    // cannot be reached shows later, as a Partial path.
    ASSERT_TRUE(agent.SetDestination({20, 0, 20}));  // inside the closed pen
    bool inside = false;
    // Looks at each frame for the full 20 s, so even a short visit to the pen would be noticed.
    Run(20, [&] { inside = inside || Yard::InsidePen(agent.transform().position()); });
    EXPECT_FALSE(inside);
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
    // It ends next to the pen, not wandering.
    const Vector3 p = agent.transform().position();
    // The pen's outer face is 4.5 from its centre, so 6.5 leaves 2 units for the agent's own width
    // and the spot where the partial path ends.
    EXPECT_LT(Math::Distance(p, {20, 0, 20}), 6.5f);
    const Vector3 rest = p;
    device.Advance(1);
    EXPECT_LT(Math::Distance(agent.transform().position(), rest), 0.05f);
}

TEST_F(NavAgentTest, AnAgentOffTheMeshWaitsForAWarp) {
    NavAgent& agent = Agent({0, 20, -10});  // 20 units above the floor
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({0, 0, -20}));
    device.Advance(1);
    EXPECT_EQ(agent.transform().position(), Vector3(0, 20, -10));
    EXPECT_FALSE(agent.isOnNavMesh()) << "moving time does not put it on the mesh";

    // The point lies outside the floor, which ends at 30. A refused warp must leave the object
    // where it was.
    EXPECT_FALSE(agent.Warp({100, 0, 100}));
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.transform().position(), Vector3(0, 20, -10));

    // Half a unit above the floor is close enough to be accepted, and the agent is then set down
    // on the floor near y = 0.
    EXPECT_TRUE(agent.Warp({0, 0.5f, -10}));
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().y, 0, 0.3f);
    EXPECT_TRUE(agent.SetDestination({0, 0, -20}));
    device.Advance(5);
    EXPECT_NEAR(agent.transform().position().z, -20, 0.2f);
}

TEST_F(NavAgentTest, StoppingResettingAndDisabling) {
    NavAgent& agent = Agent({-20, 0, -20});
    agent.SetDestination({20, 0, -20});
    device.Advance(1);
    agent.setIsStopped(true);
    device.Advance(1);
    const Vector3 held = agent.transform().position();
    device.Advance(1);
    EXPECT_LT(Math::Distance(agent.transform().position(), held), 0.01f);
    EXPECT_TRUE(agent.hasPath()) << "a stopped agent keeps its path";
    agent.setIsStopped(false);
    device.Advance(1);
    EXPECT_GT(agent.transform().position().x, held.x + 1);

    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0);
    // The agent was walking when its path was reset, so it gets time to come to rest before its
    // position is taken.
    device.Advance(2);
    const Vector3 reset = agent.transform().position();
    device.Advance(1);
    EXPECT_LT(Math::Distance(agent.transform().position(), reset), 0.01f);

    agent.SetDestination({20, 0, -20});
    // No frame passes between the new destination and this call, so the checks below show that
    // disabling acts at once, even on a path still pending.
    agent.setEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    device.Advance(1);
    EXPECT_EQ(agent.transform().position(), reset);
    agent.setEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath()) << "disabling cleared the path";
}

TEST_F(NavAgentTest, TurnsTowardWhereItWalksWhenItUpdatesRotation) {
    NavAgent& turning = Agent({-20, 0, -20}, "turning");
    // Starts 5 units beside the other agent and walks parallel to it, so the two do not get in
    // each other's way.
    NavAgent& fixed = Agent({-20, 0, -25}, "fixed");
    fixed.setUpdateRotation(false);
    turning.SetDestination({20, 0, -20});
    fixed.SetDestination({20, 0, -25});
    device.Advance(2);
    // Both walk along +x but start out facing +z. A forward x above 0.95 means less than about 18
    // degrees off the walking direction, while the fixed agent still faces +z.
    EXPECT_GT(turning.transform().forward().x, 0.95f);
    EXPECT_NEAR(fixed.transform().forward().z, 1, 1e-4);
}

TEST_F(NavAgentTest, AnObjectMovedByHandTakesItsAgentAlong) {
    NavAgent& agent = Agent({-20, 0, -20});
    agent.SetDestination({-20, 0, -10});
    device.Advance(0.5);
    agent.transform().setPosition({20, 0, -20});
    device.Advance(0.1);
    EXPECT_TRUE(agent.isOnNavMesh());
    // If the crowd wrote its own position over the move, x would be back at -20. The destination
    // must survive the jump, but its path may still be pending after 0.1 s.
    EXPECT_GT(agent.transform().position().x, 19);
    EXPECT_EQ(agent.destination(), Vector3(-20, 0, -10));
    EXPECT_TRUE(agent.hasPath() || agent.pathPending());
}

// Whoever moves an agent's object (its own code, a parent's move, several in one frame,
// after the crowd grew), the agent is re-placed where the object stands and keeps its
// destination; agents nobody moved walk on.
TEST_F(NavAgentTest, ObjectsMovedBySomeoneElseTakeTheirAgentsAlong) {
    struct Case {
        const char* name;
        int walkers;    // agents walking toward z = -10 from a row at z = -20
        int moved;      // of them, the first `moved` are moved by hand
        bool byParent;  // the move is their holder's
    };
    const Case cases[] = {
        {"one agent", 1, 1, false},
        {"two agents in the same frame", 3, 2, false},
        {"every agent of a crowd that grew past its first size", 70, 70, false},
        {"one agent among many after the crowd grew", 70, 1, false},
        {"the holder of the agent's object", 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case starts with a new crowd, so growth in one case cannot hide a
        // fault in the next.
        TestDevice fresh("fresh");
        NavWorld& world = fresh->Service<NavWorld>();
        world.SetNavMesh(mesh_);
        GameObject& holder = fresh.world().Create("holder");
        std::vector<NavAgent*> agents;
        for (int i = 0; i < c.walkers; ++i) {
            GameObject& o = fresh.world().Create("walker" + std::to_string(i));
            if (c.byParent) o.transform().SetParent(&holder.transform());
            // Rows of 14, 4 apart, with later rows 1 further south: walker 15 stands at x = -24, z
            // = -21. With 70 walkers there are five rows, the last at z = -24.
            o.transform().setPosition({-28.0f + static_cast<float>(i % 14) * 4.0f, 0,
                                       -20.0f - static_cast<float>(i / 14)});
            agents.push_back(&o.AddComponent<NavAgent>());
            ASSERT_TRUE(agents.back()->isOnNavMesh());
            agents.back()->SetDestination(agents.back()->transform().position() + Vector3(0, 0, 8));
        }
        fresh.Advance(0.5);
        std::vector<Vector3> before;
        for (NavAgent* a : agents)
            before.push_back(a->transform().position());
        // Even the southernmost row, started at z = -24, lands at about 11, clear of the limit of
        // 5 checked below.
        const Vector3 shift{0, 0, 35};  // across the wall at z = 0, into the open north
        // A frame of the crowd's writes that nobody reads before the move.
        fresh.Frame(fresh->time().fixedDeltaTime);
        if (c.byParent) {
            holder.transform().setPosition(holder.transform().position() + shift);
        } else {
            // The targets come from `before`, taken ahead of the last frame, so the loop does not
            // read the positions the crowd has just written.
            for (int i = 0; i < c.moved; ++i)
                agents[static_cast<size_t>(i)]->transform().setPosition(
                    before[static_cast<size_t>(i)] + shift);
        }
        fresh.Advance(0.1);
        // Moving the holder carries all walkers along, not just the number given in the case.
        const int movedCount = c.byParent ? c.walkers : c.moved;
        for (int i = 0; i < c.walkers; ++i) {
            NavAgent& a = *agents[static_cast<size_t>(i)];
            const Vector3 at = a.transform().position();
            EXPECT_TRUE(a.isOnNavMesh());
            EXPECT_TRUE(a.hasPath() || a.pathPending()) << "agent " << i;
            if (i < movedCount) {
                EXPECT_GT(at.z, 5) << "agent " << i << " was moved north";
            } else {
                EXPECT_LT(at.z, 0) << "agent " << i << " stayed south";
                EXPECT_GT(at.z, before[static_cast<size_t>(i)].z) << "agent " << i << " walks on";
            }
        }
        // A moved agent walks on from where it was put (the crowd does not pull it back).
        const Vector3 put = agents[0]->transform().position();
        fresh.Advance(1);
        const Vector3 now = agents[0]->transform().position();
        // Its destination is still south of the wall, so its way leads to the gap at x > 10 first.
        // It must have moved after a second, yet still be in the north.
        EXPECT_GT(Math::Distance(now, put), 0.5f);
        EXPECT_GT(now.z, 5);
    }
}

TEST_F(NavAgentTest, ManyAgentsAllGetOnTheMeshAndMove) {
    std::vector<NavAgent*> agents;
    // Five rows of 20, 2.5 apart: agent 99 starts at x = 19.5, z = -18. All head 1.5 south
    // together, so no row has to pass through another.
    for (int i = 0; i < 100; ++i) {
        const float x = -28.0f + static_cast<float>(i % 20) * 2.5f;
        const float z = -28.0f + static_cast<float>(i / 20) * 2.5f;
        agents.push_back(&Agent({x, 0, z}, "a" + std::to_string(i)));
    }
    for (NavAgent* a : agents) {
        ASSERT_TRUE(a->isOnNavMesh());
        a->SetDestination(a->transform().position() + Vector3(0, 0, -1.5f));
    }
    EXPECT_EQ(nav.agentCount(), 100);
    // The last agent added stands for the crowd at its full size; of its 1.5 units it must cover
    // at least 0.5.
    const Vector3 before = agents[99]->transform().position();
    device.Advance(2);
    EXPECT_LT(agents[99]->transform().position().z, before.z - 0.5f);
}

TEST_F(NavAgentTest, AgentsStandOnTheGroundTheWorldIsGiven) {
    // Set before the agent is made, so that its first placement uses it too. The mesh is flat, so
    // the height of -2 at z = -20 can only come from this function.
    nav.SetGroundHeight([](float, float z) -> std::optional<float> { return z * 0.1f; });
    NavAgent& agent = Agent({-20, 0, -20});
    EXPECT_NEAR(agent.transform().position().y, -2.0f, 1e-4);
    agent.SetDestination({-20, 0, -10});
    device.Advance(4);
    // Compared with the height at the agent's present z, so the check holds wherever it has got
    // to.
    EXPECT_NEAR(agent.transform().position().y, agent.transform().position().z * 0.1f, 1e-4);
}

TEST_F(NavAgentTest, DevicesShareTheMeshButNotTheCrowd) {
    DeviceRunner runner;
    Device& other = runner.AddDevice("other");
    NavAgent* remote = nullptr;
    {
        // Ends with the block, before the agent on the fixture's own device is made.
        DeviceScope scope(other);
        other.Service<NavWorld>().SetNavMesh(mesh_);
        GameObject& o = other.world().Create("remote");
        o.transform().setPosition({-20, 0, -20});
        remote = &o.AddComponent<NavAgent>();
    }
    // Stands at the same coordinates as the remote agent. In a shared crowd the two would overlap
    // and be counted together; here each device has one agent and only this one walks.
    NavAgent& local = Agent({-20, 0, -20});
    local.SetDestination({20, 0, -20});
    device.Advance(2);
    runner.Advance(2);
    EXPECT_GT(local.transform().position().x, -15);
    EXPECT_NEAR(remote->transform().position().x, -20, 0.05f)
        << "the other device's agent had no destination";
    EXPECT_EQ(other.FindService<NavWorld>()->agentCount(), 1);
}

TEST_F(NavAgentTest, WithoutAMeshEveryAgentIsOffIt) {
    TestDevice bare("bare");
    GameObject& o = bare.world().Create("agent");
    auto& agent = o.AddComponent<NavAgent>();
    EXPECT_FALSE(agent.isOnNavMesh());
    // The reverse of the fixture's order: the agent is there first and the mesh comes later, with
    // no frame in between.
    bare->Service<NavWorld>().SetNavMesh(mesh_);
    EXPECT_TRUE(agent.isOnNavMesh()) << "setting the mesh places the agents";
}

}  // namespace
}  // namespace pinehunt::testing

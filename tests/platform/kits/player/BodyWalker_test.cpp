/*
 * Moves a BodyWalker over flat, height-grid and collider ground, and turns a LookControl, then
 * compares the result with distances and angles worked out by hand. A walker test sets its input,
 * lets simulated time pass with device.Advance, and reads back the transform and state flags.
 * Input stays in force until it is set again, so a test's later steps build on its earlier ones.
 * LookControl answers a Look call at once and needs time to pass only for its recoil to fade.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayerKitTestSupport.h"
#include "platform/kits/player/BodyWalker.h"
#include "platform/kits/player/LookControl.h"

namespace pinehunt::testing {
namespace {

class BodyWalkerTest : public ::testing::Test {
  protected:
    // The ground probe is shared, so a test can keep its own pointer and go on configuring the
    // probe after the walker has it.
    BodyWalker& MakeWalker(Vector3 at, std::shared_ptr<const GroundProbe> ground) {
        GameObject& o = device.world().Create("Body");
        o.transform().setPosition(at);
        BodyWalker& w = o.AddComponent<BodyWalker>();
        w.ground = std::move(ground);
        return w;
    }

    TestDevice device;
    // Must stay below device, because members are initialised in the order of their declaration
    // and this one reads device.
    PhysicsWorld& physics = device->Service<PhysicsWorld>();
};

TEST_F(BodyWalkerTest, WalksAndRunsOnTheGroundInItsHeading) {
    BodyWalker& walker = MakeWalker({0, 0, 0}, std::make_shared<FlatGround>(0));
    walker.SetMoveInput({0, 1}, false);
    device.Advance(1.0);
    // One second of walking covers 4 units. The tolerance of 0.1 leaves room for a frame more or
    // less.
    EXPECT_NEAR(walker.transform().position().z, 4, 0.1);
    EXPECT_NEAR(walker.transform().position().y, 0, 1e-4);
    EXPECT_TRUE(walker.grounded());
    EXPECT_TRUE(walker.moving());
    EXPECT_FALSE(walker.sprinting());

    // Turned right by 90 degrees, running: along +x at 8 per second.
    walker.transform().setRotation(Math::Euler(0, 90, 0));
    walker.SetMoveInput({0, 1}, true);
    const Vector3 before = walker.transform().position();
    device.Advance(0.5);
    EXPECT_NEAR(walker.transform().position().x - before.x, 4, 0.1);
    EXPECT_NEAR(walker.transform().position().z, before.z, 1e-3);
    EXPECT_TRUE(walker.sprinting());

    // Crouched: half speed and a lower capsule.
    walker.SetCrouch(true);
    walker.SetMoveInput({0, 1}, false);
    const float x0 = walker.transform().position().x;
    device.Advance(1.0);
    EXPECT_NEAR(walker.transform().position().x - x0, 2, 0.1);
    EXPECT_FLOAT_EQ(walker.capsule()->height(), 1.2f);
    // The modifier is the change from the standing height: 2.0 - 0.8 gives the crouched 1.2.
    EXPECT_FLOAT_EQ(walker.heightModifier(), -0.8f);
}

TEST_F(BodyWalkerTest, FallsJumpsAndLandsOnTheTerrain) {
    auto grid = std::make_shared<HeightGrid>();
    grid->columns = 3;
    grid->rows = 3;
    grid->spacing = 10;
    // Nine equal heights make level ground at y = 2, so the start at y = 12 is a fall of 10.
    grid->heights = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    BodyWalker& walker = MakeWalker({5, 12, 5}, std::make_shared<HeightGridGround>(grid));
    std::vector<float> landings;
    walker.landed.AddListener([&](float h) { landings.push_back(h); });

    device.Advance(0.2);
    EXPECT_FALSE(walker.grounded());
    EXPECT_GT(walker.fallingDistance(), 0.1f);
    device.Advance(2.0);
    EXPECT_TRUE(walker.grounded());
    EXPECT_NEAR(walker.transform().position().y, 2, 1e-4);
    ASSERT_EQ(landings.size(), 1u);
    // The listener gets the height fallen, 12 - 2 = 10, and hears of each landing once.
    EXPECT_NEAR(landings[0], 10, 1e-3);

    walker.Jump();
    device.Advance(0.1);
    EXPECT_TRUE(walker.jumping());
    // After 0.1 s the rise is about 6 * 0.1 - 20 * 0.1 * 0.1 / 2 = 0.5, which puts the body near y
    // = 2.5.
    EXPECT_GT(walker.transform().position().y, 2.3f);
    device.Advance(1.0);
    EXPECT_TRUE(walker.grounded());
    ASSERT_EQ(landings.size(), 2u);
    // A landing is measured from the highest point and not from the take-off, which would give 0
    // here. The apex is 36 / 40 = 0.9 above the ground.
    EXPECT_NEAR(landings[1], 6.0f * 6.0f / (2 * 20), 0.1);  // apex of the jump
}

TEST_F(BodyWalkerTest, FollowsColliderGroundAndPassesOverItsOwnCapsule) {
    GameObject& floor = device.world().Create("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0. The step below has its
    // top at 0.2 and spans z = 4 to z = 6.
    floor.AddComponent<BoxCollider>(Vector3{40, 1, 40});
    GameObject& step = device.world().Create("Step");
    step.transform().setPosition({0, 0.1f, 5});
    step.AddComponent<BoxCollider>(Vector3{40, 0.2f, 2});

    auto probe = std::make_shared<PhysicsGround>();
    BodyWalker& walker = MakeWalker({0, 0, 0}, probe);
    // The probe can be told what to ignore only once the walker's object exists, and this has to
    // happen before the first frame looks for ground.
    probe->setIgnored(walker.gameObject());
    device.Advance(0.1);
    ASSERT_TRUE(walker.grounded());
    EXPECT_NEAR(walker.transform().position().y, 0, 1e-3);  // not standing on its capsule

    walker.SetMoveInput({0, 1}, false);
    device.Advance(1.25);  // z = 5: on the step
    EXPECT_NEAR(walker.transform().position().y, 0.2f, 1e-3);
    device.Advance(0.75);  // z = 8: back on the floor, down the step without a fall
    EXPECT_NEAR(walker.transform().position().y, 0, 1e-3);
    EXPECT_TRUE(walker.grounded());
}

TEST_F(BodyWalkerTest, LeansTowardsItsTargetAndADeadBodyStandsStill) {
    BodyWalker& walker = MakeWalker({0, 0, 0}, std::make_shared<FlatGround>(0));
    walker.SetLean(-1);
    device.Advance(0.05);
    EXPECT_LT(walker.leanPos(), 0);
    // The lean moves gradually: after 0.05 s it is under way but has not yet reached its end at
    // -0.5.
    EXPECT_GT(walker.leanPos(), -0.5f);
    device.Advance(0.5);
    EXPECT_FLOAT_EQ(walker.leanPos(), -0.5f);

    auto& body = walker.gameObject().AddComponent<FirstPersonBody>();
    // One hit point and a hit of 5 kill the body, so the running input that follows must not move
    // it.
    body.hitPoints = 1;
    body.ApplyDamage(5);
    walker.SetMoveInput({1, 1}, true);
    device.Advance(0.5);
    EXPECT_NEAR(walker.transform().position().x, 0, 1e-4);
    EXPECT_NEAR(walker.transform().position().z, 0, 1e-4);
}

TEST(LookControlTest, TurnsTheBodyAndPitchesTheCameraWithinLimits) {
    TestDevice device;
    GameObject& body = device.world().Create("Body");
    GameObject& camera = device.world().Create("Camera");
    // As a child of the body the camera takes over its yaw, which is why one sideways look turns
    // both forward vectors.
    camera.transform().SetParent(&body.transform());
    auto& look = camera.AddComponent<LookControl>();
    look.yawBody = body;
    look.sensitivity = 1;

    look.Look({90, 0});
    EXPECT_NEAR(body.transform().forward().x, 1, 1e-4);
    EXPECT_NEAR(camera.transform().forward().x, 1, 1e-4);

    look.Look({0, 30});  // up
    // The height of a unit direction is the sine of its pitch, and sin 30 = 0.5.
    EXPECT_NEAR(look.lookDirection().y, 0.5f, 1e-4);
    EXPECT_NEAR(camera.transform().forward().y, 0.5f, 1e-4);
    EXPECT_NEAR(body.transform().forward().y, 0, 1e-4);  // the body only turns

    look.Look({0, 500});
    EXPECT_FLOAT_EQ(look.pitch(), 85);

    look.AddRecoil(-10);
    // Recoil is kept apart from the pitch and added for aiming: 85 - 10 = 75. Once it has faded,
    // the aim is back at 85.
    EXPECT_FLOAT_EQ(look.aimPitch(), 75);
    device.Advance(1.0);
    EXPECT_FLOAT_EQ(look.recoil(), 0);
    EXPECT_FLOAT_EQ(look.aimPitch(), 85);

    // Takes the pitch first and then the yaw, the reverse of Look. The yaw wraps at a full turn:
    // 400 - 360 = 40.
    look.ResetTo(-10, 400);
    EXPECT_FLOAT_EQ(look.pitch(), -10);
    EXPECT_FLOAT_EQ(look.yaw(), 40);
}

}  // namespace
}  // namespace pinehunt::testing

// The small weapon, body and visual components: arm skin, hand placement, weapon poses,
// spinning, facing the camera, rotating showcases, random colours, draw distances, X-ray.

#include <gtest/gtest.h>

#include "combat/ChangeColor.h"
#include "combat/FPSPlayerSkinSelect.h"
#include "combat/HandPlacement.h"
#include "combat/Torv_AI_weaponPosition.h"
#include "combat/VisualComponents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Media.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// Compares the addresses of the events SkinFor returns, so the mapping is tested without raising
// any of them.
TEST(FPSPlayerSkinSelect, EachCharacterIndexRaisesItsSkin) {
    TestDevice device;
    GameObject& arms = GameObject::Create("arms");
    FPSPlayerSkinSelect& select = arms.AddComponent<FPSPlayerSkinSelect>();
    struct Case {
        int index;
        Event<>* skin;
    };
    // Several characters share a skin, and the order follows no formula: 0 and 1 give skin1, while
    // 8, 11 and 14 give skin4. Index 4 has no skin although its neighbours do, and 16 and -1 lie
    // outside the characters, so all three give null.
    const std::vector<Case> cases = {
        {0, &select.skin1},  {1, &select.skin1},  {2, &select.skin2},  {3, &select.skin2},
        {4, nullptr},        {5, &select.skin3},  {6, &select.skin2},  {7, &select.skin2},
        {8, &select.skin4},  {9, &select.skin3},  {10, &select.skin3}, {11, &select.skin4},
        {12, &select.skin3}, {13, &select.skin3}, {14, &select.skin4}, {15, &select.skin3},
        {16, nullptr},       {-1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(select.SkinFor(c.index), c.skin) << "index " << c.index;
    }
}

// Each target stands at a different position, so the position read back from the animator tells
// which target was used.
class HandPlacementTest : public ::testing::Test {
  protected:
    HandPlacementTest() {
        model_ = &GameObject::Create("model");
        animator_ = &model_->AddComponent<Animator>();
        left_ = &GameObject::Create("left");
        left_->transform().setPosition({1, 2, 3});
        right_ = &GameObject::Create("right");
        right_->transform().setPosition({-1, 2, 3});
        leftShoot_ = &GameObject::Create("leftShoot");
        leftShoot_->transform().setPosition({4, 5, 6});
    }
    // The weight the last IK pass left on a hand: 1 when it is placed on its target, 0 when it is
    // left to the animation.
    float Weight(AvatarIKGoal goal) { return animator_->GetIKPositionWeight(goal); }

    // Members are constructed before the constructor's body runs, so the device exists by the time
    // the body creates its first object.
    TestDevice device_;
    GameObject* model_;
    Animator* animator_;
    GameObject* left_;
    GameObject* right_;
    GameObject* leftShoot_;
};

TEST_F(HandPlacementTest, TheLeftHandGoesOnItsTargetOnlyWhileActive) {
    SetGunIKonHand& ik = model_->AddComponent<SetGunIKonHand>();
    ik.animator = *animator_;
    ik.leftHandObj = *left_;
    ik.ActivateIK();
    // The IK pass is called directly rather than through a frame, so each change of state can be
    // checked at once.
    ik.OnAnimatorIK(0);
    EXPECT_EQ(Weight(AvatarIKGoal::LeftHand), 1);
    EXPECT_EQ(animator_->GetIKRotationWeight(AvatarIKGoal::LeftHand), 1);
    EXPECT_EQ(animator_->GetIKPosition(AvatarIKGoal::LeftHand), Vector3(1, 2, 3));
    ik.DeactivateIK();
    // Another pass is run before the weights are read. It has to write zeros, or the hand would
    // keep the placement of the pass before.
    ik.OnAnimatorIK(0);
    EXPECT_EQ(Weight(AvatarIKGoal::LeftHand), 0);
    EXPECT_EQ(animator_->lookAtWeight(), 0);
    // Placement is switched on again first. The flag is already false after DeactivateIK, so
    // disabling the component from that state would prove nothing.
    ik.ActivateIK();
    ik.setEnabled(false);
    EXPECT_FALSE(ik.ikActive) << "switching it off clears placement";
}

TEST_F(HandPlacementTest, TwoHandsTakeTheShootingGripsWhileShootingAndSkipAMissingTarget) {
    SetTorvGunIK& ik = model_->AddComponent<SetTorvGunIK>();
    ik.animator = *animator_;
    ik.leftHandObj = *left_;
    ik.rightHandObj = *right_;
    ik.leftHandShootObj = *leftShoot_;  // no right shooting grip
    // One call has to set both flags: ikActive for placement at all, and isShoot for the choice of
    // grips.
    ik.ActivateShootIK();
    EXPECT_TRUE(ik.ikActive);
    EXPECT_TRUE(ik.isShoot);
    ik.OnAnimatorIK(0);
    EXPECT_EQ(animator_->GetIKPosition(AvatarIKGoal::LeftHand), Vector3(4, 5, 6));
    EXPECT_EQ(Weight(AvatarIKGoal::LeftHand), 1);
    // rightHandObj is set, yet it is not used in place of the missing shooting grip. While
    // shooting, a hand without its own shooting target is left alone.
    EXPECT_EQ(Weight(AvatarIKGoal::RightHand), 0) << "skipped: no target";
    // Going back to the ordinary grips must clear isShoot. The next pass then moves the left hand
    // from (4, 5, 6) to (1, 2, 3) and places the right hand for the first time.
    ik.ActivateIK();
    EXPECT_FALSE(ik.isShoot);
    ik.OnAnimatorIK(0);
    EXPECT_EQ(animator_->GetIKPosition(AvatarIKGoal::LeftHand), Vector3(1, 2, 3));
    EXPECT_EQ(animator_->GetIKPosition(AvatarIKGoal::RightHand), Vector3(-1, 2, 3));
    EXPECT_EQ(Weight(AvatarIKGoal::RightHand), 1);
    // Called while the ordinary grips are in use, so it must end placement altogether and not just
    // the shooting part of it.
    ik.DeactivateShootIK();
    ik.OnAnimatorIK(0);
    EXPECT_EQ(Weight(AvatarIKGoal::LeftHand), 0);
    EXPECT_EQ(Weight(AvatarIKGoal::RightHand), 0);
}

// The model does have an Animator, but the component's own field is left unset. The pass must
// return without placing the hand rather than fail on the missing reference.
TEST_F(HandPlacementTest, WithoutAnAnimatorNothingHappens) {
    SetGunIKonHand& ik = model_->AddComponent<SetGunIKonHand>();
    ik.leftHandObj = *left_;
    ik.ActivateIK();
    ik.OnAnimatorIK(0);
    EXPECT_EQ(Weight(AvatarIKGoal::LeftHand), 0);
}

TEST(Torv_AI_weaponPosition, EachPoseSetsTheWeaponsLocalPlacement) {
    TestDevice device;
    GameObject& model = GameObject::Create("bot");
    GameObject& gun = GameObject::Create("gun");
    gun.transform().SetParent(&model.transform(), false);
    Torv_AI_weaponPosition& poses = model.AddComponent<Torv_AI_weaponPosition>();
    poses.weapon = gun;
    // Each pose has its own height, from 1 to 4, so the y value alone tells which pose was applied
    // last.
    poses.idlePosition = {0, 1, 0};
    poses.shootPosition = {0, 2, 0};
    poses.ShootRotation = {0, 90, 0};
    poses.walkPosition = {0, 3, 0};
    poses.runPosition = {0, 4, 0};
    poses.ShootPosition();
    EXPECT_EQ(gun.transform().localPosition(), Vector3(0, 2, 0));
    // The rotation passes through a quaternion and back to Euler angles, so it is compared with a
    // tolerance, unlike the positions.
    EXPECT_NEAR(gun.transform().localEulerAngles().y, 90, 1e-3);
    poses.RunPosition();
    EXPECT_EQ(gun.transform().localPosition(), Vector3(0, 4, 0));
    poses.IdlePosition();
    EXPECT_EQ(gun.transform().localPosition(), Vector3(0, 1, 0));
    poses.WalkPosition();
    EXPECT_EQ(gun.transform().localPosition(), Vector3(0, 3, 0));
}

TEST(Spinner, RotatesByItsRatePerSecond) {
    TestDevice device;
    GameObject& o = GameObject::Create("spinner");
    o.AddComponent<Spinner>().RotationPerSecond = {0, 90, 0};
    device.Advance(1.0);
    // 90 degrees per second for one second gives 90 degrees. The tolerance leaves room for time
    // advancing in whole frames.
    EXPECT_NEAR(o.transform().eulerAngles().y, 90, 0.5f);
}

// With no renderers there are no centres to average, and a mean over zero items would not be a
// number. The object's own position takes its place, and turning about that point leaves the
// object where it is.
TEST(RotateMe, WithoutRenderersItTurnsAboutItsOwnPosition) {
    TestDevice device;
    GameObject& o = GameObject::Create("showcase");
    o.transform().setPosition({3, 0, 4});
    RotateMe& rotate = o.AddComponent<RotateMe>();
    device.Frames(30);
    EXPECT_EQ(rotate.center_to_ratate, Vector3(3, 0, 4));
    const Vector3 p = o.transform().position();
    // Checked separately because a NaN position is the mark of a division by zero, and this line
    // names that cause directly.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(Math::Distance(p, Vector3(3, 0, 4)), 0, 1e-4);
}

TEST(RotateMe, TurnsAboutTheMeanOfItsRenderersBoundsCentres) {
    TestDevice device;
    GameObject& o = GameObject::Create("showcase");
    // The parent stands at the origin, so the parts' centres lie at x = 2 and x = 4 and their mean
    // is (2 + 4) / 2 = 3.
    for (float x : {2.0f, 4.0f}) {
        GameObject& part = GameObject::Create("part");
        part.transform().SetParent(&o.transform(), false);
        part.transform().setLocalPosition({x, 0, 0});
        part.AddComponent<Renderer>();
    }
    RotateMe& rotate = o.AddComponent<RotateMe>();
    device.Frame();
    EXPECT_NEAR(rotate.center_to_ratate.x, 3, 1e-4);
    // Turning about a point keeps the distance to it. The radius is taken after the first frame,
    // when the centre is known, and must be the same two seconds later.
    const float radius = Math::Distance(o.transform().position(), rotate.center_to_ratate);
    device.Advance(2.0);
    EXPECT_NEAR(Math::Distance(o.transform().position(), rotate.center_to_ratate), radius, 1e-3);
}

TEST(ChangeColor, ColoursFromAnotherPhoneAreClampedAndNonNumbersRefused) {
    TestDevice device;
    GameObject& o = GameObject::Create("crate");
    Renderer& renderer = o.AddComponent<Renderer>();
    renderer.setSharedMaterial(MakeMaterial("crate"));
    ChangeColor& change = o.AddComponent<ChangeColor>();
    // Each channel is clamped to the range 0 to 1 by itself: 2 becomes 1, -1 becomes 0, and 0.5
    // stays. Alpha is 1.
    change.ChangeColour({2, -1, 0.5f});
    EXPECT_EQ(renderer.material()->color, (Color{1, 0, 0.5f, 1}));
    // NaN compares false with both bounds, so a plain clamp could let it through. One such channel
    // refuses the whole colour, and the two valid zeros are not applied either.
    change.ChangeColour({std::nanf(""), 0, 0});
    EXPECT_EQ(renderer.material()->color, (Color{1, 0, 0.5f, 1}));
}

TEST(DistanceDrawByLayer, SetsTheCamerasDrawDistancesEveryFrame) {
    TestDevice device;
    GameObject& o = GameObject::Create("camera");
    Camera& camera = o.AddComponent<Camera>();
    // A value the component must overwrite. Finding 0 here afterwards shows that it writes the
    // layers it has no distance for as well.
    camera.layerCullDistances[3] = 12;
    o.AddComponent<DistanceDrawByLayer>();
    device.Frame();
    EXPECT_EQ(camera.layerCullDistances[0], 80);
    EXPECT_EQ(camera.layerCullDistances[9], 65);
    EXPECT_EQ(camera.layerCullDistances[10], 40);
    EXPECT_EQ(camera.layerCullDistances[15], 50);
    EXPECT_EQ(camera.layerCullDistances[3], 0) << "every other layer: the far plane";
}

TEST(XRayReplacement, ReplacesTheShaderOfXRayTaggedObjectsWhileEnabled) {
    TestDevice device;
    GameObject& o = GameObject::Create("xray");
    Camera& camera = o.AddComponent<Camera>();
    XRayReplacement& xray = o.AddComponent<XRayReplacement>();
    // No frame has passed: adding the component is enough to set the replacement, and disabling it
    // is enough to clear it.
    EXPECT_EQ(camera.replacementShader, xray.XRayShader);
    EXPECT_EQ(camera.replacementTag, "XRay");
    xray.setEnabled(false);
    EXPECT_TRUE(camera.replacementShader.empty());
}

TEST(LookAtCamera, FacesTheMainCameraOnceOrEveryFrame) {
    TestDevice device;
    GameObject& cam = GameObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.transform().setPosition({0, 0, 10});
    GameObject& sign = GameObject::Create("sign");
    // The sign and the tag differ only in this flag. Both stand at the origin, so the direction to
    // the camera is simply the camera's position, normalized.
    sign.AddComponent<LookAtCamera>().lookOnlyOnAwake = true;
    GameObject& tag = GameObject::Create("tag");
    tag.AddComponent<LookAtCamera>();
    device.Frame();
    EXPECT_NEAR(Math::Angle(sign.transform().forward(), Vector3(0, 0, 1)), 0, 0.1f);
    // Moves the camera a quarter turn round both objects. The tag must follow to (1, 0, 0), while
    // the sign keeps (0, 0, 1), far outside the tolerance of the other answer.
    cam.transform().setPosition({10, 0, 0});
    device.Frame();
    EXPECT_NEAR(Math::Angle(sign.transform().forward(), Vector3(0, 0, 1)), 0, 0.1f) << "only once";
    EXPECT_NEAR(Math::Angle(tag.transform().forward(), Vector3(1, 0, 0)), 0, 0.1f);
}

}  // namespace
}  // namespace pinehunt

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/media/Media.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

constexpr float kTolerance = 1e-3f;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

struct CameraRig {
    TestDevice device;
    GameObject& object = GameObject::Create("Main Camera");
    Camera& camera = object.AddComponent<Camera>();
    CameraRig() {
        Screen::SetResolution(1000, 500);
        camera.fieldOfView = 90;  // tan(45°) = 1: a point at depth d spans ±d vertically
        object.transform().setPosition({0, 1, 0});
    }
};

TEST(Camera, WorldToScreenForPointsInFrontAndBehind) {
    CameraRig rig;
    const struct {
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {{0, 1, 10}, {500, 250, 10}},    // straight ahead: screen centre, depth 10
        {{0, 11, 10}, {500, 500, 10}},   // top edge of the view
        {{20, 1, 10}, {1000, 250, 10}},  // right edge: aspect 2
        {{0, 6, -10}, {500, 125, -10}},  // behind: negative depth, mirrored
    };
    for (const auto& c : cases)
        ExpectNear(rig.camera.WorldToScreenPoint(c.world), c.screen);

    // Turned to face +x (yaw 90, turning right), a point on +x is straight ahead.
    rig.object.transform().setRotation(Math::Euler(0, 90, 0));
    ExpectNear(rig.camera.WorldToScreenPoint({7, 1, 0}), {500, 250, 7});
    // A point at the camera's own depth plane does not divide by zero.
    const Vector3 beside = rig.camera.WorldToScreenPoint({0, 1, 3});
    EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
}

TEST(Camera, ScreenPointsAndRaysRoundTrip) {
    CameraRig rig;
    rig.object.transform().setRotation(Math::Euler(10, 30, 0));
    const Vector3 world{3, 2, 12};
    const Vector3 screen = rig.camera.WorldToScreenPoint(world);
    ExpectNear(rig.camera.ScreenToWorldPoint(screen), world);

    const Ray ray = rig.camera.ScreenPointToRay({screen.x, screen.y});
    const Vector3 towards = Math::Normalize(world - rig.object.transform().position());
    ExpectNear(ray.direction, towards);
    EXPECT_NEAR(
        Math::Dot(ray.origin - rig.object.transform().position(), rig.object.transform().forward()),
        rig.camera.nearClipPlane, kTolerance);
}

TEST(Camera, PerLayerDrawDistances) {
    CameraRig rig;
    rig.camera.layerCullDistances[9] = 65;  // animals
    rig.camera.cullingMask &= ~(1u << 4);
    EXPECT_EQ(rig.camera.DrawDistance(9), 65);
    EXPECT_EQ(rig.camera.DrawDistance(3), rig.camera.farClipPlane);  // 0: the far plane
    EXPECT_TRUE(rig.camera.WouldDraw({0, 1, 60}, 9));
    EXPECT_FALSE(rig.camera.WouldDraw({0, 1, 70}, 9));
    EXPECT_TRUE(rig.camera.WouldDraw({0, 1, 70}, 0));
    EXPECT_FALSE(rig.camera.WouldDraw({0, 1, 10}, 4));   // masked out
    EXPECT_FALSE(rig.camera.WouldDraw({0, 1, -10}, 0));  // behind
}

TEST(Camera, MainIsTheLiveTaggedCameraOfTheCurrentDevice) {
    DeviceRunner runner;
    Device& a = runner.AddDevice("a");
    Device& b = runner.AddDevice("b");
    Camera* mainOfA = nullptr;
    Camera* untaggedOfB = nullptr;
    {
        DeviceScope scope(a);
        GameObject& o = GameObject::Create("Player Camera");
        o.setTag("MainCamera");
        mainOfA = &o.AddComponent<Camera>();
        EXPECT_EQ(Camera::main(), mainOfA);
    }
    {
        DeviceScope scope(b);
        EXPECT_EQ(Camera::main(), nullptr);  // a's camera is not b's
        untaggedOfB = &GameObject::Create("Loading Camera").AddComponent<Camera>();
        untaggedOfB->depth = 5;
        EXPECT_EQ(Camera::main(), nullptr);
        EXPECT_EQ(Camera::current(), untaggedOfB);
    }
    {
        DeviceScope scope(a);
        mainOfA->setEnabled(false);
        EXPECT_EQ(Camera::main(), nullptr);
        mainOfA->setEnabled(true);
        Destroy(mainOfA->gameObject());
    }
    runner.StepAll();
    {
        DeviceScope scope(a);
        EXPECT_EQ(Camera::main(), nullptr);
        EXPECT_TRUE(Camera::allCameras().empty());
    }
}

// The main camera is remembered between calls: every change it depends on must show at
// the next call, in the order the cameras were enabled.
TEST(Camera, MainFollowsTagAndEnableChangesAtOnce) {
    TestDevice device;
    GameObject& first = GameObject::Create("First");
    GameObject& second = GameObject::Create("Second");
    Camera& firstCamera = first.AddComponent<Camera>();
    Camera& secondCamera = second.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);

    second.setTag("MainCamera");  // a tag gained makes a camera the main one
    EXPECT_EQ(Camera::main(), &secondCamera);
    first.setTag("MainCamera");  // the first enabled of two tagged ones wins
    EXPECT_EQ(Camera::main(), &firstCamera);
    first.setTag("Untagged");  // a tag lost hands it on
    EXPECT_EQ(Camera::main(), &secondCamera);
    second.setTag("Player");
    EXPECT_EQ(Camera::main(), nullptr);

    first.setTag("MainCamera");
    second.setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &firstCamera);
    firstCamera.setEnabled(false);
    EXPECT_EQ(Camera::main(), &secondCamera);
    firstCamera.setEnabled(true);  // enabled again: now after the second
    EXPECT_EQ(Camera::main(), &secondCamera);
    second.SetActive(false);
    EXPECT_EQ(Camera::main(), &firstCamera);
    second.SetActive(true);
    EXPECT_EQ(Camera::main(), &firstCamera);
}

}  // namespace
}  // namespace pinehunt

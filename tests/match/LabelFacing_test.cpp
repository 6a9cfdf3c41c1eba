// A name label turned toward the local hunter every frame: the turn is skipped only while
// it would write what the label holds, so the label always ends where LookAt puts it.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "match/LabelFacing.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

bool SameBits(Quaternion a, Quaternion b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A label under an avatar, turned toward a point; the twin is turned by LookAt every time.
struct LabelRig {
    explicit LabelRig(World& world)
        : avatar(world.Create("Avatar").transform()), label(world.Create("Label").transform()) {
        label.SetParent(&avatar, false);
        avatar.setPosition({4, 0, -3});
        avatar.setLocalEulerAngles({0, 35, 0});
        label.setLocalPosition({0, 2.1f, 0});
    }
    Transform& avatar;
    Transform& label;
    Vector3 point{-7, 1.7f, 9};
};

struct Change {
    const char* what;
    std::function<void(LabelRig&)> apply;
    bool turns;  // whether the turn must be worked out again
};

TEST(LabelFacing, TheLabelEndsWhereLookAtPutsItAfterEveryChange) {
    TestDevice device;
    LabelRig faced(device.world());
    LabelRig twin(device.world());
    LabelFacing facing;
    const Change changes[] = {
        {"nothing", [](LabelRig&) {}, false},
        {"the point moved", [](LabelRig& r) { r.point.x += 0.25f; }, true},
        {"nothing again", [](LabelRig&) {}, false},
        {"the avatar walked",
         [](LabelRig& r) {
             r.avatar.Translate({0.5f, 0, 0.1f});
         },
         true},
        {"the avatar turned in place",
         [](LabelRig& r) {
             r.avatar.setLocalEulerAngles({0, 80, 0});
         },
         true},
        {"the label moved on the avatar",
         [](LabelRig& r) {
             r.label.setLocalPosition({0, 2.3f, 0});
         },
         true},
        {"something else turned the label",
         [](LabelRig& r) {
             r.label.setLocalEulerAngles({10, 0, 0});
         },
         true},
        {"nothing once more", [](LabelRig&) {}, false},
        {"the label left the avatar, where it stands",
         [](LabelRig& r) { r.label.SetParent(nullptr, true); }, true},
        {"the point came back", [](LabelRig& r) { r.point.x -= 0.25f; }, true},
        {"nothing at the end", [](LabelRig&) {}, false},
    };
    ASSERT_TRUE(facing.Face(faced.label, faced.point)) << "the first turn is worked out";
    twin.label.LookAt(twin.point);
    for (const Change& c : changes) {
        c.apply(faced);
        c.apply(twin);
        EXPECT_EQ(facing.Face(faced.label, faced.point), c.turns) << c.what;
        twin.label.LookAt(twin.point);
        EXPECT_TRUE(SameBits(faced.label.localRotation(), twin.label.localRotation())) << c.what;
        EXPECT_TRUE(SameBits(faced.label.rotation(), twin.label.rotation())) << c.what;
    }
}

}  // namespace
}  // namespace pinehunt::testing

// The stream parts of TransformSync and AnimatorSync: each part goes out when it changed
// (and in the writes just after, and in every keyframe), and what a copy receives stays
// within the tolerance its smoothing works to.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/media/Animator.h"
#include "platform/net/AnimatorSync.h"
#include "platform/net/NetworkView.h"
#include "platform/net/TransformSync.h"

namespace pinehunt {
namespace {

DeviceConfig Quiet() {
    DeviceConfig config;
    config.echoLevel = LogLevel::Off;
    return config;
}

class StreamParts : public ::testing::Test {
  protected:
    StreamParts() {
        auto controller = std::make_shared<AnimatorController>();
        controller->parameters.push_back({"Speed", AnimatorParameterType::Float});
        controller->parameters.push_back({"Attack", AnimatorParameterType::Trigger});
        controller->parameters.push_back({"Combat", AnimatorParameterType::Bool});
        controller->states.push_back({"Idle", 1, true});
        for (Side* side : {&controller_, &copy_}) {
            GameObject& o = device_.world().Create("mover");
            side->view = &o.AddComponent<NetworkView>();
            side->transform = &o.AddComponent<TransformSync>();
            side->animator = &o.AddComponent<Animator>(controller);
            side->animation = &o.AddComponent<AnimatorSync>();
        }
    }
    struct Side {
        NetworkView* view = nullptr;
        TransformSync* transform = nullptr;
        Animator* animator = nullptr;
        AnimatorSync* animation = nullptr;
    };
    // One write of the controller's state; the copy reads it. Returns its size.
    size_t Send(bool keyframe = false) {
        Bytes state;
        RpcInfo info;
        controller_.view->WriteState(state, info, keyframe);
        copy_.view->ReadState(ByteReader(state.data(), state.size()), info);
        return state.size();
    }
    Transform& moved() { return controller_.view->transform(); }

    Device device_{Quiet()};
    DeviceScope scope_{device_};
    Side controller_;
    Side copy_;
};

// Sizes: the transform's flag byte, 6 bytes of position, 4 of rotation; the animator's flag
// byte, then a count byte and the two tagged values (float 5, bool 2).
constexpr size_t kFlags = 2, kPosition = 6, kRotation = 4, kValues = 1 + 5 + 2;

TEST_F(StreamParts, APartIsSentWhenItChangesForAFewWritesAndInEveryKeyframe) {
    moved().setPosition({3, 0, 4});
    const size_t full = kFlags + kPosition + kRotation + kValues;
    for (int i = 0; i <= TransformSync::kResends; ++i)
        EXPECT_EQ(Send(), full) << "write " << i;
    EXPECT_EQ(Send(), kFlags);  // nothing changed

    moved().setPosition({3.5f, 0, 4});  // only the position
    for (int i = 0; i <= TransformSync::kResends; ++i)
        EXPECT_EQ(Send(), kFlags + kPosition);
    EXPECT_EQ(Send(), kFlags);

    moved().setRotation(Math::Euler(Vector3(0, 10, 0)));  // only the rotation
    for (int i = 0; i <= TransformSync::kResends; ++i)
        EXPECT_EQ(Send(), kFlags + kRotation);
    EXPECT_EQ(Send(), kFlags);

    // A turn under the tolerance is not worth a state.
    moved().setRotation(Math::Euler(Vector3(0, 10 + TransformSync::kRotationTolerance / 2, 0)));
    EXPECT_EQ(Send(), kFlags);

    controller_.animator->SetFloat("Speed", 2);  // only the animator
    for (int i = 0; i <= AnimatorSync::kResends; ++i)
        EXPECT_EQ(Send(), kFlags + kValues);
    EXPECT_EQ(Send(), kFlags);
    EXPECT_EQ(copy_.animator->GetFloat("Speed"), 2.0f);

    // A keyframe carries everything, changed or not.
    EXPECT_EQ(Send(true), full);
}

// Near the origin the position goes as three int16; beyond the packed range as a full
// vector value (kind byte and three floats), still between the flag byte and the rotation.
TEST_F(StreamParts, NearAndFarPositionsAndTheRotationReachTheCopy) {
    constexpr size_t kFullPosition = 1 + 12;
    const struct {
        Vector3 at;
        size_t positionBytes;
        float within;
    } cases[] = {
        {Vector3(3, 1, -4), kPosition, 1.0f / 128},
        {Vector3(700.25f, 2, -3), kFullPosition, 0},
        {Vector3(-10, -900.5f, 20000), kFullPosition, 0},
        {Vector3(-511, 511, 0.5f), kPosition, 1.0f / 128},
    };
    float heading = 0;
    for (const auto& c : cases) {
        heading += 25;
        moved().setPosition(c.at);
        moved().setRotation(Math::Euler(Vector3(0, heading, 0)));
        EXPECT_EQ(Send(true), kFlags + c.positionBytes + kRotation + kValues);
        const Vector3 d = glm::abs(copy_.transform->targetPosition() - c.at);
        EXPECT_LE(std::max({d.x, d.y, d.z}), c.within) << c.at.x;
        EXPECT_LT(Math::Angle(copy_.transform->targetRotation(), moved().rotation()), 0.3f);
    }
}

TEST_F(StreamParts, ATriggerGoesOutWithTheNextStateAndIsSetOnTheCopy) {
    for (int i = 0; i < 4; ++i)
        Send();
    controller_.animation->FireTrigger("Attack");
    EXPECT_GT(Send(), kFlags + kValues);  // values (the animator changed) and the trigger
    EXPECT_TRUE(copy_.animator->IsTriggerSet("Attack"));
}

TEST_F(StreamParts, AStateWithUnknownAnimatorFlagsIsDropped) {
    Bytes state = {0, 0x80};  // transform: nothing; animator: a flag no writer sets
    RpcInfo info;
    copy_.animator->SetFloat("Speed", 1);
    copy_.view->ReadState(ByteReader(state.data(), state.size()), info);
    EXPECT_EQ(copy_.animator->GetFloat("Speed"), 1.0f);
}

// The copy's target after every state stays within the quantisation (1/128 m per axis)
// and the rotation tolerance plus the packing of the controller, wherever the object
// wanders: small steps, turns under the tolerance, long moves.
TEST_F(StreamParts, TheCopysTargetStaysWithinTheToleranceOfTheController) {
    Random rng(5);
    Vector3 at(0, 0, 0);
    float heading = 0;
    float worstDistance = 0;
    float worstAngle = 0;
    for (int i = 0; i < 2000; ++i) {
        const float step = i % 97 == 0 ? rng.Range(5.0f, 40.0f) : rng.Range(0.0f, 0.08f);
        heading += i % 13 == 0 ? rng.Range(-90.0f, 90.0f) : rng.Range(-0.3f, 0.3f);
        at += Vector3(std::sin(glm::radians(heading)), 0, std::cos(glm::radians(heading))) * step;
        at.y = rng.Range(0.0f, 3.0f);
        at = glm::clamp(at, Vector3(-400), Vector3(400));
        moved().setPosition(at);
        moved().setRotation(Math::Euler(Vector3(0, heading, 0)));
        Send(i % 10 == 0);
        ASSERT_TRUE(copy_.transform->hasTarget());
        const Vector3 d = glm::abs(copy_.transform->targetPosition() - at);
        worstDistance = std::max({worstDistance, d.x, d.y, d.z});
        worstAngle = std::max(worstAngle,
                              Math::Angle(copy_.transform->targetRotation(), moved().rotation()));
    }
    EXPECT_LE(worstDistance, 1.0f / 128 + 1e-4f);
    EXPECT_LE(worstAngle, TransformSync::kRotationTolerance + 0.2f);
    EXPECT_GT(worstAngle, 0.0f);  // the tolerance was used
}

}  // namespace
}  // namespace pinehunt

/*
 * Checks that object state written by the controlling client reaches the copies in other clients
 * of the same room. A test creates an object on one device, advances the world so that states
 * travel, then finds the copy on another client by its view id. The fixture puts clients 0 and 1
 * in a room and leaves the third free to join late. Further tests cover how a resting copy is held
 * on its target, the packing of rotations, animator values, and state sent by a peer without
 * control.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "NetTestWorld.h"
#include "platform/net/AnimatorSync.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

// Moves its object along x while it is the controlling copy.
class Walker : public Component {
  public:
    void Update() override {
        // This runs on every device's copy, so without the check the mirrored ones would walk by
        // themselves and hide a broken stream. When control passes on, the same check starts the
        // new controller walking.
        if (GetComponent<NetworkView>()->IsMine())
            transform().Translate(Vector3(2, 0, 0) * Time::deltaTime());
    }
};

class Streams : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each client builds its own copy from its own device's templates, so device 2 is
        // registered as well although it joins later, in the test that needs it.
        for (size_t i = 0; i < 3; ++i) {
            w.device(i).templates().Register("Walker", [](World& world) -> GameObject& {
                GameObject& o = world.Create("Walker");
                o.AddComponent<NetworkView>();
                o.AddComponent<TransformSync>();
                o.AddComponent<Walker>();
                return o;
            });
        }
        w.CreateRoom(0, "r1");
        w.JoinRoom(1, "r1");
    }
    NetTestWorld w{3};
};

TEST_F(Streams, MirroredCopiesFollowTheController) {
    GameObject* walker = w.On(0, [](NetworkClient& c) {
        return c.InstantiateRoomObject("Walker", Vector3(0, 0, 5), Math::Euler(Vector3(0, 30, 0)));
    });
    // The view id is the link between copies; the pointer itself is good just for the object on
    // device 0.
    const int32_t id = walker->GetComponent<NetworkView>()->viewId();
    w.Advance(2);
    const Vector3 there = walker->transform().position();
    const Vector3 copy = w.client(1).FindView(id)->transform().position();
    // Two seconds at 2 units a second give 4.
    EXPECT_NEAR(there.x, 4.0f, 0.1f);
    // The copy trails by about one serialization interval and the link.
    EXPECT_NEAR(copy.x, there.x, 0.5f);
    // The walker moves along x alone, so trailing behind does not affect z and the tolerance can
    // be far tighter than for x.
    EXPECT_NEAR(copy.z, 5.0f, 0.02f);
    EXPECT_LT(Math::Angle(w.client(1).FindView(id)->transform().rotation(),
                          Math::Euler(Vector3(0, 30, 0))),
              0.5f);

    // A late joiner gets the state too, and when the master leaves the new master drives it.
    w.JoinRoom(2, "r1");
    w.Advance(0.5);
    EXPECT_NEAR(w.client(2).FindView(id)->transform().position().x,
                walker->transform().position().x, 0.5f);
    // The walker was made as a room object, so it outlives the client that created it. From here
    // on the test looks at the remaining copies and no longer at `walker`.
    w.On(0, [](NetworkClient& c) { return c.LeaveRoom(); });
    w.Advance(1);
    NetworkView* onB = w.client(1).FindView(id);
    ASSERT_NE(onB, nullptr);
    EXPECT_TRUE(onB->IsMine());
    // Measured after the handover, so the next second must add 2 units wherever the copy stood
    // when it took over.
    const float xb = onB->transform().position().x;
    w.Advance(1);
    EXPECT_NEAR(onB->transform().position().x, xb + 2.0f, 0.1f);
    EXPECT_NEAR(w.client(2).FindView(id)->transform().position().x, onB->transform().position().x,
                0.5f);
}

TEST_F(Streams, AStillObjectSendsOnlyKeyframes) {
    GameObject* crate = w.On(0, [](NetworkClient& c) {
        return c.Instantiate("Avatar", Vector3(1, 2, 3), Math::Identity());
    });
    (void)crate;
    // Lets the traffic of creating the object pass before counting starts.
    w.Advance(1);
    const uint64_t before = w.client(0).bytesSent();
    w.Advance(10);
    const double perSecond = static_cast<double>(w.client(0).bytesSent() - before) / 10.0;
    // Keyframes (one a second) and keep-alive pings only.
    EXPECT_LT(perSecond, 60.0);
}

template <typename T>
bool SameBits(const T& a, const T& b) {
    // Compares bytes, not values, so 0.0 and -0.0 differ and the slightest rounding shows. T must
    // have no padding, whose bytes could differ between equal values.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A copy standing on its target is left alone only while it holds the target's very bits,
// and only at the root, where its own values are its world pose.
class CopyAtRest : public Streams {
  protected:
    void SetUp() override {
        Streams::SetUp();
        GameObject* still = w.On(0, [](NetworkClient& c) {
            return c.InstantiateRoomObject("Avatar", Vector3(201.3f, 2.1f, 203.7f),
                                           Math::Euler(Vector3(0, 40, 0)));
        });
        // Gives the copy time to receive a state and finish smoothing. The tests below start from
        // a copy exactly on its target, and a failed assertion here keeps their bodies from
        // running.
        w.Advance(1.5);
        copy = w.client(1).FindView(still->GetComponent<NetworkView>()->viewId());
        ASSERT_NE(copy, nullptr);
        sync = copy->GetComponent<TransformSync>();
        ASSERT_TRUE(sync->hasTarget());
        ASSERT_TRUE(AtTarget());
    }
    Transform& t() { return copy->transform(); }
    bool AtTarget() {
        DeviceScope scope(w.device(1));
        return SameBits(t().position(), sync->targetPosition()) &&
               SameBits(t().rotation(), sync->targetRotation());
    }
    NetworkView* copy = nullptr;
    TransformSync* sync = nullptr;
};

TEST_F(CopyAtRest, MovedOffItsTargetItGoesBack) {
    const struct {
        const char* what;
        Vector3 offset;
        float turn;
    } cases[] = {
        {"moved", Vector3(0.5f, 0, 0), 0},
        {"turned", Vector3(0), 30},
        {"moved under the quantisation", Vector3(0, 0, 0.004f), 0},
        {"both", Vector3(-2, 0.25f, 1), -60},
    };
    // The cases share one copy: each starts on the target because the one before waited for it to
    // return.
    for (const auto& c : cases) {
        {
            DeviceScope scope(w.device(1));
            t().setPosition(t().position() + c.offset);
            t().setRotation(t().rotation() * Math::Euler(Vector3(0, c.turn, 0)));
        }
        // Proves that the offset really changed the bits. The smallest, 0.004, is under the 1/128
        // (about 0.0078) quantisation step, yet near 203.7 floats are about 0.000015 apart, so it
        // is not lost in rounding.
        EXPECT_FALSE(AtTarget()) << c.what;
        // The still controller sends a keyframe a second; the copy is back one interval later.
        EXPECT_TRUE(w.AdvanceUntil([&] { return AtTarget(); }, 2.5)) << c.what;
    }
}

// Under a parent the copy's own values are not its world pose: another local position may
// land on the target's very bits, and the copy is still put where its parent places the
// target (as the smoothing always did). The rotation takes the same condition.
TEST_F(CopyAtRest, UnderAParentItIsPlacedThroughTheParent) {
    Vector3 placed;
    Vector3 other;
    bool found = false;
    {
        DeviceScope scope(w.device(1));
        Transform& carrier = w.device(1).world().Create("carrier").transform();
        carrier.SetPositionAndRotation(Vector3(200, 1, 200), Math::Euler(Vector3(10, 33, 5)));
        // Tilt and uneven scale make the step from local to world round. Under an identity parent
        // the two would be equal bit for bit, and no second local position could reach the target.
        carrier.setLocalScale(Vector3(1.7f, 0.9f, 1.3f));
        t().SetParent(&carrier);
        const Vector3 target = sync->targetPosition();
        // The one local position the copy should end on: the target's world position seen from the
        // carrier.
        placed = carrier.InverseTransformPoint(target);
        for (int axis = 0; axis < 3 && !found; ++axis) {
            other = placed;
            for (int step = 0; step < 64 && !found; ++step) {
                // Climbs one representable float at a time from `placed`, up to 64 steps on each
                // axis, looking for a different local position whose world position rounds to the
                // target's bits.
                other[axis] = std::nextafter(other[axis], 1e9f);
                t().setLocalPosition(other);
                // Both loops end on a hit, which leaves the copy standing on `other`.
                found = SameBits(t().position(), target);
            }
        }
    }
    // Without such a position the last check would prove nothing, since the copy would visibly be
    // off its target.
    ASSERT_TRUE(found);
    w.runner.StepAll();
    // World positions cannot tell `other` from `placed`, so the local bits are compared. A copy
    // left alone because its world position already matched would fail here.
    EXPECT_TRUE(SameBits(t().localPosition(), placed));
}

TEST(TransformSyncPacking, RotationsSurviveTheSmallestThreeForm) {
    Random random(4);
    for (int i = 0; i < 2000; ++i) {
        const Quaternion q =
            Math::Euler(Vector3(random.Range(-180.0f, 180.0f), random.Range(-180.0f, 180.0f),
                                random.Range(-180.0f, 180.0f)));
        // The smallest-three form leaves out the largest component and rebuilds it from unit
        // length. The result is judged by angle, as precision is lost and q and -q are the same
        // rotation.
        const Quaternion back = TransformSync::UnpackRotation(TransformSync::PackRotation(q));
        EXPECT_LT(Math::Angle(q, back), 0.3f);
    }
}

TEST_F(Streams, AnimatorParametersAndTriggersReachTheCopies) {
    for (size_t i = 0; i < 2; ++i) {
        w.device(i).templates().Register("Beast", [](World& world) -> GameObject& {
            GameObject& o = world.Create("Beast");
            o.AddComponent<NetworkView>();
            Animator& anim = o.AddComponent<Animator>();
            anim.AddParameter("Speed", AnimatorParameterType::Float);
            anim.AddParameter("Weapon Type State", AnimatorParameterType::Int);
            anim.AddParameter("injuredRecall", AnimatorParameterType::Bool);
            anim.AddParameter("injured", AnimatorParameterType::Trigger);
            o.AddComponent<AnimatorSync>();
            return o;
        });
    }
    GameObject* beast = w.On(0, [](NetworkClient& c) {
        return c.InstantiateRoomObject("Beast", Vector3(0), Math::Identity());
    });
    const int32_t id = beast->GetComponent<NetworkView>()->viewId();
    w.On(0, [&](NetworkClient&) {
        Animator* a = beast->GetComponent<Animator>();
        a->SetFloat("Speed", 3.5f);
        a->SetInteger("Weapon Type State", 1);
        a->SetBool("injuredRecall", true);
        beast->GetComponent<AnimatorSync>()->FireTrigger("injured");
        return 0;
    });
    w.Advance(1.5);
    const Animator* copy = w.client(1).FindView(id)->GetComponent<Animator>();
    // Exact equality is fair here: 3.5 has an exact float form.
    EXPECT_EQ(copy->GetFloat("Speed"), 3.5f);
    EXPECT_EQ(copy->GetInteger("Weapon Type State"), 1);
    EXPECT_TRUE(copy->GetBool("injuredRecall"));
    EXPECT_TRUE(copy->IsTriggerSet("injured"));
    // IsTriggerSet cannot tell one firing from several, so the history is counted to show that the
    // states following the first did not set the trigger again.
    int fired = 0;
    for (const AnimatorChange& c : copy->history()) {
        if (c.kind == AnimatorChange::Kind::SetTrigger && c.name == "injured") ++fired;
    }
    EXPECT_EQ(fired, 1);
}

TEST_F(Streams, StateFromAClientThatDoesNotControlTheViewIsDropped) {
    GameObject* crate = w.On(0, [](NetworkClient& c) {
        return c.InstantiateRoomObject("Walker", Vector3(0), Math::Identity());
    });
    w.Advance(0.5);
    const int32_t id = crate->GetComponent<NetworkView>()->viewId();
    // b forges a state for the master's object.
    NetworkView* onB = w.client(1).FindView(id);
    onB->transform().setPosition(Vector3(100, 0, 0));
    Bytes state;
    RpcInfo info;
    // Client 1 does not control the view, but its copy can still write a well-formed state, now
    // holding x = 100.
    ASSERT_TRUE(onB->WriteState(state, info));
    Bytes entries;
    ByteWriter ew(entries);
    // One batch entry is the view id followed by the length-prefixed state.
    ew.VarU32(static_cast<uint32_t>(id));
    ew.Blob(state.data(), state.size());
    // A bare connection with its own hello and join, so the batch goes out without a NetworkClient
    // deciding what to send.
    auto peer = w.service.Connect();
    auto send = [&](auto m, bool reliable) {
        Bytes p;
        wire::AppendMessage(p, m);
        peer->up.Send(p, reliable, peer->serviceTime);
    };
    send(wire::Hello{"pinehunt", "1.0", "eu", "forger", "f"}, true);
    send(wire::JoinRoom{"r1", ""}, true);
    // The join must be handled before the batch is sent, or the sender would not yet be in the
    // room.
    w.Settle();
    send(wire::StreamBatch{wire::BlobRef{entries.data(), entries.size()}}, false);
    w.Settle();
    // The walker has covered only a few units by itself, so 50 clearly separates its own path from
    // the forged 100.
    EXPECT_LT(crate->transform().position().x, 50.0f);
    EXPECT_TRUE(w.device(0).log().Contains("does not control it", LogLevel::Warning));
}

}  // namespace
}  // namespace pinehunt

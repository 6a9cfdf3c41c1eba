// The client's count of ownership changes: every change of a view's IsMine answer moves it
// at once (a component keeps its answer while the count stands), and a steady room does not.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NetTestWorld.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

// A view that is no networked object: a scene view once it is given a scene id.
NetworkView& LocalView(NetTestWorld& w, size_t device, const std::string& name) {
    return *w.On(device, [&](NetworkClient&) {
        return &Device::current().world().Create(name).AddComponent<NetworkView>();
    });
}

// Each step changes the answer of one view on one device, and nothing else could have moved
// that device's count (no networked object of its own is destroyed there), so each step
// fails when its own rule is left out.
TEST(OwnershipChanges, EveryChangeOfAnAnswerMovesTheCountAtOnce) {
    NetTestWorld w{4};  // a: master; b, c: players; d: comes and goes before any object
    RoomOptions keep;
    keep.cleanupCacheOnLeave = false;  // a leaver's objects stay, so no destruction counts
    w.CreateRoom(0, "r", keep);
    w.JoinRoom(1, "r");
    w.Settle();
    NetworkView& sceneOnD = LocalView(w, 3, "scene view on d");
    w.On(3, [&](NetworkClient&) {
        sceneOnD.SetSceneViewId(3);
        return 0;
    });
    NetworkView& unscened = LocalView(w, 1, "becomes a scene view on b");
    int32_t roomCrate = 0;
    int32_t crateOfC = 0;
    auto viewOn = [&](size_t device, const int32_t& id) {
        return [&w, device, &id]() -> NetworkView* { return w.client(device).FindView(id); };
    };

    struct Step {
        const char* what;
        size_t device;                       // whose count and answer
        std::function<NetworkView*()> view;  // the view whose answer changes there
        bool before;
        bool after;
        std::function<void()> apply;
        std::function<void()> prepare = {};
    };
    // The objects come after d has come and gone.
    auto bringObjects = [&] {
        w.JoinRoom(2, "r");
        w.Settle();
        roomCrate = w.On(0,
                         [](NetworkClient& c) {
                             return c.InstantiateRoomObject("Crate", Vector3(0), Math::Identity());
                         })
                        ->GetComponent<NetworkView>()
                        ->viewId();
        crateOfC = w.On(2,
                        [](NetworkClient& c) {
                            return c.Instantiate("Crate", Vector3(0), Math::Identity());
                        })
                       ->GetComponent<NetworkView>()
                       ->viewId();
        w.Settle();
    };
    const Step steps[] = {
        {"a room is joined", 3, [&] { return &sceneOnD; }, true, false,
         [&] { w.JoinRoom(3, "r"); }},
        {"the room is left", 3, [&] { return &sceneOnD; }, false, true,
         [&] { w.On(3, [](NetworkClient& c) { return c.LeaveRoom(); }); }},
        {"a local view is given a scene id", 1, [&] { return &unscened; }, true, false,
         [&] {
             w.On(1, [&](NetworkClient&) {
                 unscened.SetSceneViewId(5);
                 return 0;
             });
         }},
        {"a player leaves and the master takes its objects", 0, viewOn(0, crateOfC), false, true,
         [&] { w.On(2, [](NetworkClient& c) { return c.LeaveRoom(); }); }, bringObjects},
        {"the master leaves", 1, viewOn(1, roomCrate), false, true,
         [&] { w.On(0, [](NetworkClient& c) { return c.LeaveRoom(); }); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.prepare) step.prepare();
        NetworkView* view = step.view();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(w.On(step.device, [&](NetworkClient&) { return view->IsMine(); }), step.before);
        const uint64_t count = w.client(step.device).ownershipChanges();
        step.apply();
        // The count is read as soon as the answer has changed.
        ASSERT_TRUE(w.AdvanceUntil(
            [&] {
                NetworkView* v = step.view();
                return v != nullptr &&
                       w.On(step.device, [&](NetworkClient&) { return v->IsMine() == step.after; });
            },
            3));
        EXPECT_NE(w.client(step.device).ownershipChanges(), count);
    }

    // A view whose answer was asked, destroyed: a kept answer of it must go too.
    NetworkView* doomed = w.client(1).FindView(crateOfC);
    ASSERT_NE(doomed, nullptr);
    const uint64_t count = w.client(1).ownershipChanges();
    w.On(1, [&](NetworkClient&) {
        EXPECT_TRUE(doomed->IsMine()) << "b is the master now";
        Destroy(*doomed);
        return 0;
    });
    w.Advance(0.1);
    EXPECT_EQ(w.client(1).FindView(crateOfC), nullptr);
    EXPECT_NE(w.client(1).ownershipChanges(), count) << "a view destroyed";
}

// Streams, remote calls and frames do not move the count: kept answers stay kept.
TEST(OwnershipChanges, AStreamingRoomLeavesTheCountAlone) {
    NetTestWorld w{2};
    w.GatherInRoom("r", 2);
    GameObject* avatar = w.On(
        1, [](NetworkClient& c) { return c.Instantiate("Avatar", Vector3(0), Math::Identity()); });
    ASSERT_NE(avatar, nullptr);
    w.Settle();
    const uint64_t counts[] = {w.client(0).ownershipChanges(), w.client(1).ownershipChanges()};
    for (int i = 0; i < 30; ++i) {
        w.On(1, [&](NetworkClient&) {
            avatar->transform().setPosition(Vector3(0.1f * i, 0, 0));
            avatar->GetComponent<NetworkView>()->RPC("Note", RpcTarget::All, std::string("hi"));
            return 0;
        });
        w.Advance(0.05);
    }
    EXPECT_EQ(w.client(0).ownershipChanges(), counts[0]);
    EXPECT_EQ(w.client(1).ownershipChanges(), counts[1]);
}

}  // namespace
}  // namespace pinehunt

// The state writer walks only the views that are mine: its list of them forgets when a view
// joins or leaves the registry and when the ownership count moves, also in the middle of a
// walk (a component that destroys another object while it writes).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NetTestWorld.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {
namespace {

using testing::NetTestWorld;

// Counts the states it writes and reads; may destroy another networked object while writing.
class OwnViewsCounter : public Component, public NetworkObserved {
  public:
    void Awake() override {
        view_ = GetComponent<NetworkView>();
        view_->Observe(*this);
    }
    void OnDestroy() override { view_->StopObserving(*this); }
    void OnSerializeNetworkView(NetStream& stream, const RpcInfo&) override {
        if (stream.isReading()) {
            int32_t n = 0;
            if (stream.ReceiveNext(n)) ++read;
            return;
        }
        ++written;
        if (tally != nullptr) ++*tally;
        stream.SendNext(written);  // a new value each time, so every state goes out
        if (victim == nullptr) return;
        GameObject* doomed = victim;
        victim = nullptr;
        destroyed = true;
        NetworkClient::Of(gameObject().world().device()).Destroy(*doomed);
    }

    int written = 0;
    int read = 0;
    int* tally = nullptr;  // counts the writes too, and outlives the object
    GameObject* victim = nullptr;
    bool destroyed = false;

  private:
    NetworkView* view_ = nullptr;
};

class OwnViews : public ::testing::Test {
  protected:
    void SetUp() override {
        for (size_t i = 0; i < w.size(); ++i) {
            w.device(i).templates().Register("Counter", [](World& world) -> GameObject& {
                GameObject& o = world.Create("Counter");
                o.AddComponent<NetworkView>();
                o.AddComponent<OwnViewsCounter>();
                return o;
            });
        }
        w.GatherInRoom("r", 2);
    }
    GameObject* CreateOnMaster() {
        return w.On(0, [](NetworkClient& c) {
            return c.InstantiateRoomObject("Counter", Vector3(0), Math::Identity());
        });
    }
    OwnViewsCounter* CounterOf(size_t device, int32_t id) {
        NetworkView* v = w.client(device).FindView(id);
        return v != nullptr ? v->GetComponent<OwnViewsCounter>() : nullptr;
    }
    static int32_t IdOf(GameObject* o) { return o->GetComponent<NetworkView>()->viewId(); }

    NetTestWorld w{2};  // a: master, b
};

TEST_F(OwnViews, AViewCreatedAfterTheListWasMadeIsWritten) {
    ASSERT_NE(CreateOnMaster(), nullptr);
    w.Advance(0.5);  // the list is made and walked
    GameObject* later = CreateOnMaster();
    ASSERT_NE(later, nullptr);
    const int32_t id = IdOf(later);
    w.Advance(0.5);
    EXPECT_GT(CounterOf(0, id)->written, 0);
    ASSERT_NE(CounterOf(1, id), nullptr);
    EXPECT_GT(CounterOf(1, id)->read, 0);
}

// b owns nothing, so a leaving changes only the ownership count on b, not its registry.
TEST_F(OwnViews, TheNewMasterWritesTheRoomsObjects) {
    const int32_t id = IdOf(CreateOnMaster());
    w.Advance(0.5);
    ASSERT_NE(CounterOf(1, id), nullptr);
    EXPECT_GT(CounterOf(1, id)->read, 0);
    EXPECT_EQ(CounterOf(1, id)->written, 0) << "a copy writes nothing";
    w.On(0, [](NetworkClient& c) { return c.LeaveRoom(); });
    ASSERT_TRUE(w.AdvanceUntil([&] { return w.client(1).isMasterClient(); }, 2));
    w.Advance(0.5);
    EXPECT_GT(CounterOf(1, id)->written, 0);
}

TEST_F(OwnViews, AViewDestroyedWhileAnotherWritesIsNotWrittenInThatWalk) {
    GameObject* first = CreateOnMaster();
    GameObject* second = CreateOnMaster();
    ASSERT_LT(IdOf(first), IdOf(second)) << "the walk goes by id";
    int secondWrites = 0;
    second->GetComponent<OwnViewsCounter>()->tally = &secondWrites;
    w.Advance(0.5);
    ASSERT_GT(secondWrites, 0);
    const int32_t secondId = IdOf(second);
    OwnViewsCounter* destroyer = first->GetComponent<OwnViewsCounter>();
    destroyer->victim = second;
    // The writes up to the walk that destroys it, none in it or after.
    const int before = secondWrites;
    ASSERT_TRUE(w.AdvanceUntil([&] { return destroyer->destroyed; }, 1));
    EXPECT_EQ(w.client(0).FindView(secondId), nullptr);
    w.Advance(0.5);
    EXPECT_EQ(secondWrites, before);
    EXPECT_GT(destroyer->written, 1);
}

// A view whose id was taken when it was set up registers only when it wakes, which moves no
// ownership count; an object made inactive wakes frames later, after walks.
TEST_F(OwnViews, AViewThatRegistersWhenItWakesIsWritten) {
    GameObject* holder = nullptr;
    GameObject* late = nullptr;
    w.On(0, [&](NetworkClient&) {
        World& world = Device::current().world();
        holder = &world.Create("holder");
        holder->AddComponent<NetworkView>().SetSceneViewId(7);
        late = &world.Create("late");
        late->SetActive(false);
        late->AddComponent<NetworkView>().SetSceneViewId(7);  // taken: not registered
        late->AddComponent<OwnViewsCounter>();
        return 0;
    });
    w.On(0, [&](NetworkClient&) {
        Destroy(*holder);
        return 0;
    });
    w.Advance(0.5);
    EXPECT_EQ(w.client(0).FindView(7), nullptr);
    w.On(0, [&](NetworkClient&) {
        late->SetActive(true);
        return 0;
    });
    ASSERT_EQ(w.client(0).FindView(7), late->GetComponent<NetworkView>());
    w.Advance(0.5);
    EXPECT_GT(late->GetComponent<OwnViewsCounter>()->written, 0);
}

}  // namespace
}  // namespace pinehunt

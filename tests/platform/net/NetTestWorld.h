/*
 * Runs client code against one RoomService under a DeviceRunner, so nothing reaches another device
 * until a test advances the virtual clock. NetTestWorld::Add ties a device to the service,
 * registers the content and puts a Probe in its world. Service callbacks reach the Probe and
 * remote calls reach CallLog; both turn them into strings in the device's Journal, which tests
 * compare. Requests go through On, which makes the device current. A device must be connected
 * before it enters a lobby or a room, and CreateRoom and JoinRoom see to that themselves.
 */
#pragma once
// A room service and N devices in one process on virtual time, with the small content the
// network tests share: a journal per device, a probe that records every service callback,
// templates with networked views and two scenes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RoomService.h"
#include "platform/net/TransformSync.h"

namespace pinehunt {
// Readable values in test failures.
inline void PrintTo(const Value& v, std::ostream* os) {
    *os << v.ToString();
}
// Wraps the map in a Value so that it prints in the same form as the overload above.
inline void PrintTo(const ValueMap& m, std::ostream* os) {
    *os << Value(m).ToString();
}
}  // namespace pinehunt

namespace pinehunt::testing {

// Builds a value and lets the caller change some fields (designated initializers warn).
template <typename T, typename F>
T Make(F change) {
    // The braces value-initialize the object, so the fields that `change` leaves alone keep their
    // defaults.
    T value{};
    change(value);
    return value;
}

// What happened on one device, in order: creations, remote calls, callbacks.
class Journal : public Component {
  public:
    // Public because tests also compare the tail directly, or clear it before a step that should
    // add nothing.
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    // Compares whole lines: "joined" does not match "join-failed:..." or a longer line that
    // contains it.
    size_t Count(const std::string& line) const {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    bool Has(const std::string& line) const { return Count(line) > 0; }
    // The lines that start with `prefix`, in order.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            // rfind with position 0 can match only at the very start, so this is a starts-with
            // test. An empty prefix matches every line.
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }
};

// Finds the device's journal or creates it on first use, so the Probe, every CallLog and the test
// share one list and their lines keep a common order. The scope makes the device current for the
// lookup and the creation, whichever device the caller was on.
inline Journal& JournalOf(Device& device) {
    DeviceScope scope(device);
    if (auto* j = device.world().FindObjectOfType<Journal>(true)) return *j;
    GameObject& o = device.world().Create("journal");
    device.world().DontDestroyOnLoad(o);
    return o.AddComponent<Journal>();
}

// Records every service callback into the device's journal.
class Probe : public NetworkBehaviour {
  public:
    void OnConnected() override { Note("connected"); }
    void OnConnectedToMaster() override { Note("master-server"); }
    void OnDisconnected(DisconnectCause c) override {
        // The cause goes in by name, for example "disconnected:DisconnectByClientLogic".
        Note(std::string("disconnected:") + DisconnectCauseName(c));
    }
    void OnJoinedLobby() override { Note("lobby"); }
    void OnLeftLobby() override { Note("left-lobby"); }
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
        // The whole update becomes one line: a room r1 with two players and a removed r2 give
        // "roomlist r1=2 r2(removed)". An empty update gives just "roomlist".
        std::string line = "roomlist";
        for (const RoomInfo& r : rooms) {
            line += " " + r.name +
                    (r.removedFromList ? "(removed)" : "=" + std::to_string(r.playerCount));
        }
        Note(line);
        // A copy, so tests can read the other RoomInfo fields after the callback has returned.
        // Each update replaces the previous one; nothing is merged.
        lastRoomList = rooms;
    }
    void OnCreatedRoom() override { Note("created"); }
    void OnCreateRoomFailed(NetErrorCode code, const std::string& m) override {
        // The failure callbacks share one layout: event, numeric code, message, joined by colons.
        Note("create-failed:" + std::to_string(static_cast<int>(code)) + ":" + m);
    }
    void OnJoinedRoom() override {
        Note("joined");
        // Runs inside the callback, after "joined" is recorded, so lines caused by the hook come
        // later in the journal. An unset hook is skipped, because calling an empty std::function
        // throws.
        if (onJoined) onJoined();
    }
    void OnJoinRoomFailed(NetErrorCode code, const std::string& m) override {
        Note("join-failed:" + std::to_string(static_cast<int>(code)) + ":" + m);
    }
    void OnJoinRandomFailed(NetErrorCode code, const std::string& m) override {
        Note("random-failed:" + std::to_string(static_cast<int>(code)) + ":" + m);
    }
    void OnLeftRoom() override { Note("left-room"); }
    void OnPlayerEnteredRoom(const NetPlayer& p) override {
        Note("entered:" + std::to_string(p.actorNumber));
    }
    void OnPlayerLeftRoom(const NetPlayer& p) override {
        // Records who the client considers master at the moment of this callback, for example
        // "left:1 master=2". The value is 0 when the client has no room.
        const NetworkClient& c = NetworkClient::Of(gameObject().world().device());
        Note("left:" + std::to_string(p.actorNumber) +
             " master=" + std::to_string(c.room() ? c.room()->masterClientId() : 0));
    }
    void OnMasterClientSwitched(const NetPlayer& p) override {
        Note("master:" + std::to_string(p.actorNumber));
    }
    void OnPlayerPropertiesUpdate(const NetPlayer& p, const PropertyTable& changed) override {
        // Shows only the table passed as changed, for example player-props:1:{"Kills": 2}.
        Note("player-props:" + std::to_string(p.actorNumber) + ":" + Value(changed).ToString());
    }
    void OnRoomPropertiesUpdate(const PropertyTable& changed) override {
        Note("room-props:" + Value(changed).ToString());
    }

    std::vector<RoomInfo> lastRoomList;
    std::function<void()> onJoined;

  private:
    void Note(std::string line) { JournalOf(gameObject().world().device()).Add(std::move(line)); }
};

// Receives remote calls on its object's view and writes them into the journal.
class CallLog : public Component {
  public:
    // The view is looked up on this object alone, so the view must sit beside the CallLog. The
    // line carries the id and creation data as they are during Awake, which lets tests prove that
    // both were set by then. Without a view the id is logged as 0 and no calls are registered.
    void Awake() override {
        NetworkView* view = GetComponent<NetworkView>();
        Device& device = gameObject().world().device();
        JournalOf(device).Add(
            "awake:" + gameObject().name() + ":" + std::to_string(view ? view->viewId() : 0) +
            " data=" + Value(view ? view->instantiationData() : ValueArray{}).ToString());
        if (view == nullptr) return;
        // Methods, not lambdas holding `this`: the view drops them with the component.
        view->RegisterRpc("Note", this, &CallLog::Note);
        view->RegisterRpc("Count", this, &CallLog::Count);
    }
    // The sender is an actor number, not a device index: "note:Avatar:all from 1" came from the
    // first player in the room.
    void Note(std::string text, const RpcInfo& info) {
        JournalOf(gameObject().world().device())
            .Add("note:" + gameObject().name() + ":" + text + " from " +
                 std::to_string(info.sender.actorNumber));
    }
    // Adds to a total and leaves the journal alone: calls with 2 and 3 leave `counted` at 5.
    void Count(int n) { counted += n; }
    int counted = 0;
};

class NetTestWorld {
  public:
    explicit NetTestWorld(int devices = 0, RoomService::Options options = {})
        : service(std::move(options)), runner(RunnerOptions()) {
        service.AttachTo(runner);
        for (int i = 0; i < devices; ++i)
            Add();
    }

    Device& Add(std::string name = "") {
        // The name comes from the number of devices before this one is added: "a", then "b", then
        // "c". Single letters last for 26 devices.
        if (name.empty()) name = std::string(1, static_cast<char>('a' + runner.devices().size()));
        Device& d = runner.AddDevice(name);
        DeviceScope scope(d);
        NetworkClient& c = NetworkClient::Of(d);
        // Set before any connection is attempted. The nickname and user id below derive from the
        // device name, so they differ between devices as long as the names do; device "b" becomes
        // "player-b".
        c.SetRoomService(&service);
        c.settings().fixedRegion = "eu";
        c.SetNickName("player-" + name);
        c.SetUserId("user-" + name);
        RegisterContent(d);
        GameObject& probe = d.world().Create("probe");
        d.world().DontDestroyOnLoad(probe);
        probes_.push_back(&probe.AddComponent<Probe>());
        // Called for its side effect: the journal exists from here on, even if nothing has been
        // recorded.
        JournalOf(d);
        return d;
    }

    // Static, so a test that builds its own DeviceRunner without a service can register the same
    // content.
    static void RegisterContent(Device& d) {
        // The view is added ahead of CallLog, whose Awake searches for it. The other templates
        // keep this order too.
        d.templates().Register("Avatar", [](World& w) -> GameObject& {
            GameObject& o = w.Create("Avatar");
            o.AddComponent<NetworkView>();
            o.AddComponent<CallLog>();
            o.AddComponent<TransformSync>();
            return o;
        });
        d.templates().Register("Crate", [](World& w) -> GameObject& {
            GameObject& o = w.Create("Crate");
            o.AddComponent<NetworkView>();
            o.AddComponent<CallLog>();
            return o;
        });
        // Two views in one hierarchy, with the CallLog on the child only, to show that ids and
        // destruction cover children.
        d.templates().Register("Pair", [](World& w) -> GameObject& {
            GameObject& o = w.Create("Pair");
            o.AddComponent<NetworkView>();
            GameObject& child = w.Create("PairChild");
            child.transform().SetParent(&o.transform());
            child.AddComponent<NetworkView>();
            child.AddComponent<CallLog>();
            return o;
        });
        // Has no view on purpose: Instantiate must refuse it.
        d.templates().Register("NoView",
                               [](World& w) -> GameObject& { return w.Create("NoView"); });
        d.scenes().Register("Menu", 0, [](World&) {});
        // The view id is fixed by the scene, so devices that load Arena know Manager's view under
        // the same id, 1.
        d.scenes().Register("Arena", 1, [](World& w) {
            GameObject& manager = w.Create("Manager");
            manager.AddComponent<NetworkView>().SetSceneViewId(1);
            manager.AddComponent<CallLog>();
        });
    }

    Device& device(size_t i) { return runner.device(i); }
    NetworkClient& client(size_t i) { return NetworkClient::Of(device(i)); }
    Journal& journal(size_t i) { return JournalOf(device(i)); }
    Probe& probe(size_t i) { return *probes_.at(i); }
    size_t size() const { return runner.devices().size(); }

    void Advance(double seconds) { runner.Advance(seconds); }
    bool AdvanceUntil(const std::function<bool()>& predicate, double maxSeconds = 5) {
        return runner.AdvanceUntil(predicate, maxSeconds);
    }

    // Runs fn with device i current (creating objects, calling game-side code).
    template <typename Fn>
    auto On(size_t i, Fn&& fn) {
        // Lives until fn has returned. The plain `auto` return type drops references, so fn should
        // hand back an object as a pointer.
        DeviceScope scope(device(i));
        return fn(client(i));
    }

    // ASSERT_TRUE needs a function that returns void, and a failure ends only this helper, not the
    // test that called it. The same goes for the helpers below.
    void Connect(size_t i) {
        On(i, [](NetworkClient& c) { return c.ConnectUsingSettings(); });
        ASSERT_TRUE(AdvanceUntil([&] { return client(i).isConnectedAndReady(); }))
            << "device " << i << " did not connect";
    }
    void ConnectToLobby(size_t i) {
        Connect(i);
        On(i, [](NetworkClient& c) { return c.JoinLobby(); });
        ASSERT_TRUE(AdvanceUntil([&] { return client(i).inLobby(); }));
    }
    void CreateRoom(size_t i, const std::string& name, RoomOptions options = {},
                    std::string_view secret = {}) {
        if (!client(i).isConnectedAndReady()) Connect(i);
        // A true result means only that the request was accepted; the next line waits until the
        // client is in the room.
        ASSERT_TRUE(On(i, [&](NetworkClient& c) { return c.CreateRoom(name, options, secret); }));
        ASSERT_TRUE(AdvanceUntil([&] { return client(i).inRoom(); })) << "create " << name;
    }
    void JoinRoom(size_t i, const std::string& name) {
        if (!client(i).isConnectedAndReady()) Connect(i);
        ASSERT_TRUE(On(i, [&](NetworkClient& c) { return c.JoinRoom(name); }));
        ASSERT_TRUE(AdvanceUntil([&] { return client(i).inRoom(); })) << "join " << name;
    }
    // Everyone's caches agree once the service's messages have gone round.
    void Settle(double seconds = 0.3) { Advance(seconds); }
    // Phone 0 creates the room, phones 1 .. phones-1 join it in order, and the caches settle.
    void GatherInRoom(const std::string& name, size_t phones) {
        // Device 0 goes first and so becomes actor 1 and master; device i then gets actor number i
        // + 1. `phones` must not exceed the number of devices.
        CreateRoom(0, name);
        for (size_t i = 1; i < phones; ++i)
            JoinRoom(i, name);
        Settle();
    }

    // Declared before `runner`, so it is destroyed after it: the clients hold a pointer to this
    // service.
    RoomService service;
    DeviceRunner runner;

  private:
    // Static because it runs in the constructor's initializer list, before `runner` exists. With
    // echo off, tests can still search each device's log.
    static DeviceRunner::Options RunnerOptions() {
        DeviceRunner::Options o;
        o.echoLevel = LogLevel::Off;
        return o;
    }
    // Not owned; the objects live in the devices' worlds. Add appends one per device, so index i
    // here is device i.
    std::vector<Probe*> probes_;
};

}  // namespace pinehunt::testing

#pragma once
// The device's client of the room service: the facade game code uses for connection,
// lobby, rooms, properties, networked objects and remote calls, and the per-device service
// that moves the messages.
//
// Frame hooks:
//   OnFrameBegin  delivers the messages that have arrived, in order, and runs their
//                 callbacks and remote calls. Delivery stops while the device's scene is
//                 loading (and while messageQueueRunning is false); what is left waits, in
//                 order, for a later frame.
//   OnFrameEnd    writes the state streams of the views this client controls at the
//                 serialization rate and sends what is queued at the send rate.
//
// Offline mode runs everything locally: connected without a service, a created room is
// joined at once, the local player is master client, remote calls run locally, and every
// callback runs inside the request.
//
// The RoomService given to SetRoomService must outlive its use by the client. A client
// reaches a service in another process through SetTransport (EnetTransport.h); the
// transport is kept by the client for every later connection.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Device.h"
#include "platform/engine/MathUtil.h"
#include "platform/net/Link.h"
#include "platform/net/Messages.h"
#include "platform/net/NetRoom.h"
#include "platform/net/NetTypes.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/Transport.h"

namespace pinehunt {

class RoomService;
class NetworkView;
class GameObject;

// Where the client keeps the service's best-region summary.
inline constexpr const char* kBestRegionSummaryKey = "pinehunt.net.bestRegionSummary";

class NetworkClient : public DeviceService {
  public:
    NetworkClient() = default;
    ~NetworkClient() override;

    // The client of the current device / of a device.
    static NetworkClient& Current();
    static NetworkClient& Of(Device& device);

    // The service of this process that later connections go to (nullptr: none).
    void SetRoomService(RoomService* service);
    // The transport later connections go through (nullptr: none).
    void SetTransport(std::shared_ptr<ClientTransport> transport) {
        transport_ = std::move(transport);
    }

    // --- connection ---------------------------------------------------------------------
    ServerSettings& settings() { return settings_; }
    // Connects to settings().fixedRegion, or to the best region when it is empty.
    bool ConnectUsingSettings();
    bool ConnectToRegion(std::string_view regionCode);
    // Leaves room and service; OnDisconnected(DisconnectByClientLogic) follows on the next
    // frame (offline: at once).
    void Disconnect();

    ClientState state() const { return state_; }
    // Why the last connection ended (none while the first is still up or never made).
    std::optional<DisconnectCause> lastDisconnectCause() const { return lastDisconnect_; }
    // Connected to the service (or in offline mode).
    bool isConnected() const;
    // Connected and not waiting for an answer.
    bool isConnectedAndReady() const;
    bool inLobby() const { return state_ == ClientState::InLobby; }
    bool inRoom() const { return room_.has_value(); }
    // The region of the current connection ("" when not connected or offline).
    const std::string& cloudRegion() const { return region_; }
    // "<best>;<code>:<ms>;..." as the service measured it, also kept in the device prefs
    // under kBestRegionSummaryKey.
    std::string bestRegionSummaryInPreferences() const;
    // Round trip to the service in milliseconds (0 until measured).
    int ping() const { return pingMs_; }
    // The service's clock as last heard, advanced by local time since.
    double serverTime() const;

    const std::string& nickName() const { return nickName_; }
    void SetNickName(std::string name);
    const std::string& userId() const { return userId_; }
    void SetUserId(std::string id) { userId_ = std::move(id); }

    bool offlineMode() const { return offline_; }
    // Refused (logged) while connected to a service.
    bool SetOfflineMode(bool offline);

    // --- lobby --------------------------------------------------------------------------
    bool JoinLobby();
    bool LeaveLobby();
    // The rooms the lobby has listed, kept up to date from the room-list updates.
    const std::map<std::string, RoomInfo>& lobbyRooms() const { return lobbyRooms_; }
    int countOfRooms() const { return static_cast<int>(lobbyRooms_.size()); }

    // --- rooms --------------------------------------------------------------------------
    // A join secret, when given, is required from every client that joins by name.
    bool CreateRoom(std::string name, const RoomOptions& options = {},
                    std::string_view joinSecret = {});
    bool JoinRoom(std::string name, std::string_view joinSecret = {});
    // Only open, visible rooms with room left, without a join secret, whose properties
    // hold every expected value and (when expectedMaxPlayers > 0) whose size matches.
    bool JoinRandomRoom(const PropertyTable& expected = {}, int expectedMaxPlayers = 0);
    bool LeaveRoom();

    const NetRoom* room() const { return room_ ? &*room_ : nullptr; }
    const NetPlayer* localPlayer() const;
    const NetPlayer* masterClient() const;
    bool isMasterClient() const;
    // Actor number of the local player (0 outside a room).
    int localActor() const { return room_ ? localActor_ : 0; }
    std::vector<const NetPlayer*> playerList() const;
    std::vector<const NetPlayer*> playerListOthers() const;

    // Properties. Without `expected` the local cache changes at once and the service
    // tells everyone (the setter too); with it the service refuses the change unless the
    // current values equal the expected ones, and the cache changes only when the service
    // says so. A null value removes a key. An echo of the setter's own older change never
    // overwrites a newer value that the setter has set since.
    //
    // The room's properties and its flags are the master client's; a player sets its own
    // properties and the master client any player's. The service refuses the rest (and
    // property tables beyond RoomLimits), logs it, and puts the setter's cache right.
    bool SetRoomProperties(const PropertyTable& props, const PropertyTable* expected = nullptr);
    bool SetPlayerProperties(int actorNumber, const PropertyTable& props,
                             const PropertyTable* expected = nullptr);
    bool SetLocalPlayerProperties(const PropertyTable& props,
                                  const PropertyTable* expected = nullptr);
    // Raises an integer property of a player by `delta` (saturating at the int range), as
    // compare-and-set steps: each step asks the service to go from the value it holds to
    // that value + delta, and is sent again from the newer value when someone else changed
    // it first. One step is out at a time per player and key; later raises wait their
    // turn, so each one reaches every client as its own change of exactly its delta, and a
    // counter that is only raised never reads lower than before on any client. The cache
    // changes when the service confirms a step. A client that is not master raising
    // another player's value asks that player's client to make the raise.
    bool RaisePlayerProperty(int actorNumber, const Value& key, int32_t delta = 1);
    // Writes into the local cache only, without sending.
    void SetLocalPlayerPropertyLocally(const Value& key, Value value);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);

    // --- networked objects --------------------------------------------------------------
    // Creates the template here and on every client of the room; the object's views get
    // ids, the local player as owner and `data`. Null (logged) outside a room or for an
    // unknown template or one without a NetworkView.
    GameObject* Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                            ValueArray data = {});
    // The same, owned by the room: controlled by the master client, kept when its creator
    // leaves. Master client only.
    GameObject* InstantiateRoomObject(const std::string& templateName, Vector3 position,
                                      Quaternion rotation, ValueArray data = {});
    // Destroys a networked object here and everywhere (its owner or the master client).
    bool Destroy(GameObject& object);
    bool Destroy(NetworkView& view);

    // --- level loading ------------------------------------------------------------------
    // Loads a scene; delivery waits until it is loaded. With automaticallySyncScene, the
    // master's level is loaded by every client of the room, late joiners too.
    void LoadLevel(const std::string& sceneName);
    bool automaticallySyncScene = false;
    bool messageQueueRunning = true;

    // --- rates --------------------------------------------------------------------------
    int sendRate() const { return sendRate_; }
    int serializationRate() const { return serializationRate_; }
    // Per second, at least 1. Lowering the send rate below the serialization rate lowers
    // that too; the serialization rate is capped at the send rate.
    void SetSendRate(int perSecond);
    void SetSerializationRate(int perSecond);

    // --- callbacks ----------------------------------------------------------------------
    void AddCallbackTarget(NetworkCallbacks& target);
    void RemoveCallbackTarget(NetworkCallbacks& target);

    // --- link (tests, simulator, benchmarks) --------------------------------------------
    // Kept by the client: they apply to the current connection and to every later one, so
    // they may be set before connecting.
    void SetLinkConditions(const LinkConditions& conditions);
    const LinkConditions& linkConditions() const { return linkConditions_; }
    // Totals over the current connection, both directions.
    uint64_t bytesSent() const;
    uint64_t bytesReceived() const { return bytesReceived_; }
    // Messages delivered from the service so far other than state streams and pongs (remote
    // calls, creations, property changes, players joining or leaving), and messages sent to
    // it other than pings: a frame in which neither moves had no network event here.
    uint64_t eventsReceived() const { return eventsReceived_; }
    uint64_t eventsSent() const { return eventsSent_; }
    // Grows whenever the answer of IsMine may have changed for any view of this client (a
    // room joined or left, offline mode, the master client, a view's id or owner, a view
    // destroyed), and at no other time: a component that asks every frame keeps the answer
    // while this stands. The client outlives the device's components.
    const uint64_t& ownershipChanges() const { return ownershipChanges_; }

    // --- used by NetworkView ------------------------------------------------------------
    NetworkView* FindView(int32_t viewId) const;
    void OwnershipMayHaveChanged() { ++ownershipChanges_; }
    void RegisterView(NetworkView& view);
    void UnregisterView(NetworkView& view);
    void SendRpc(NetworkView& view, std::string_view name, RpcTarget target, int targetActor,
                 RpcBuffering buffering, const Bytes& args);
    // Argument buffers for remote calls, one per nesting level of local runs.
    Bytes& AcquireArgBuffer();
    void ReleaseArgBuffer() { --argDepth_; }

    // DeviceService hooks.
    void OnFrameBegin() override;
    void OnFrameEnd() override;
    int order() const override { return -100; }

  private:
    // Runs fn on every target registered now that is still registered when its turn comes.
    template <typename Fn>
    void Notify(Fn&& fn) {
        const std::vector<NetworkCallbacks*> snapshot = targets_;
        for (NetworkCallbacks* t : snapshot) {
            if (std::find(targets_.begin(), targets_.end(), t) == targets_.end()) continue;
            fn(*t);
        }
    }

    // NetworkClient.cpp: connection and frame hooks.
    bool BeginConnect(std::string region);
    void CloseConnection();
    void FinishDisconnect(DisconnectCause cause);
    void ReceivePackets();
    void DeliverMessages();
    void DeliverPending();
    void DropIncoming();
    // Through the message table: one handler per kind (NetworkClient.cpp).
    bool DeliverOne(wire::MsgKind kind, ByteReader& body);
    struct MessageTable;
    template <typename M, auto Handle, bool RoomEvent>
    static bool Deliver(NetworkClient& client, ByteReader& body);
    void OnDisconnectMessage(const wire::Disconnect& m);
    void OnLobbyJoined(const wire::LobbyJoined& m);
    void OnRoomFlagsChanged(const wire::RoomFlagsChanged& m);
    void OnNickChanged(const wire::NickChanged& m);
    void OnLevelChanged(const wire::LevelChanged& m);
    void OnLeftRoomMessage(const wire::LeftRoom& m);
    void OnPong(const wire::Pong& m);
    // NetworkClient_Redirect.cpp: another server of the shared lobby serves the request.
    void OnRedirect(const wire::Redirect& m);
    void SendQueued();
    void KeepAlive();
    template <typename M>
    void Queue(const M& message) {
        wire::AppendMessage(reliableOut_, message);
        if constexpr (!std::is_same_v<M, wire::Ping>) ++eventsSent_;
    }
    bool RequireState(const char* operation, bool ok) const;
    double localTime() const;

    // NetworkClient_Rooms.cpp: lobby, rooms, players, properties.
    void OnWelcome(const wire::Welcome& m);
    void OnRoomList(wire::RoomList& m);
    void OnOpFailed(const wire::OpFailed& m);
    void OnJoined(wire::Joined& m);
    void OnPlayerJoined(wire::PlayerJoined& m);
    void OnPlayerLeft(const wire::PlayerLeft& m);
    void OnRoomPropsChanged(const wire::RoomPropsChanged& m);
    void OnPlayerPropsChanged(const wire::PlayerPropsChanged& m);
    void OnPlayerPropsRefused(const wire::PlayerPropsRefused& m);
    void OnRaiseAsked(const wire::RaiseAsked& m);
    struct PendingRaise;
    void SendNextRaise(PendingRaise& raise);
    void ForgetPendingOf(int actor);
    void EnterOfflineRoom(std::string name, const RoomOptions& options, bool created);
    void LeaveRoomLocally();
    void UpdateMasterFlags();
    static void ApplyProperties(PropertyTable& target, const PropertyTable& changes);
    NetPlayer* FindPlayer(int actor);
    void SyncLevel(const std::string& level);

    // NetworkClient_Objects.cpp: views, creation, destruction, calls, streams.
    GameObject* InstantiateInternal(const std::string& templateName, Vector3 position,
                                    Quaternion rotation, ValueArray data, bool roomObject);
    // `beforeWake` runs once the views have their ids, before the object's components wake.
    GameObject* CreateNetworkedObject(const wire::Instantiate& body, int creator, int owner,
                                      bool allocateIds, std::vector<int32_t>* idsOut,
                                      const std::function<void()>& beforeWake = {});
    bool AllocateViewIds(size_t count, std::vector<int32_t>& ids);
    void OnInstantiateEvent(wire::InstantiateEvent& m);
    void OnDestroyEvent(const wire::DestroyEvent& m);
    void OnRpcEvent(const wire::RpcEvent& m);
    void OnStreamEvent(const wire::StreamEvent& m);
    void DestroyObjectsOf(int actor);
    void ForgetViewsOf(GameObject& object);
    void DestroyNetworkedObject(GameObject& object);
    void DestroyAllNetworkedObjects();
    void WriteStreams();
    void RefreshOwnViews();

    // The device this client belongs to (set by Of / Current).
    Device& device() const {
        if (device_ == nullptr) device_ = &Device::current();
        return *device_;
    }

    mutable Device* device_ = nullptr;
    std::shared_ptr<ClientTransport> transport_;
    std::unique_ptr<ClientLink> conn_;
    LinkConditions linkConditions_;
    ServerSettings settings_;
    ClientState state_ = ClientState::Disconnected;
    ClientState stateBeforeJoin_ = ClientState::ConnectedToMaster;
    std::string region_;
    std::string nickName_;
    std::string userId_;
    bool offline_ = false;
    std::optional<DisconnectCause> pendingDisconnect_;
    std::optional<DisconnectCause> lastDisconnect_;

    std::optional<NetRoom> room_;
    int localActor_ = 0;
    std::map<std::string, RoomInfo> lobbyRooms_;

    // Own unconfirmed property changes: the latest request per player and key, so that the
    // echo of an older one does not overwrite the newer value in the cache.
    struct OwnChange {
        int actor;
        Value key;
        int32_t requestId;
    };
    std::vector<OwnChange> ownChanges_;
    struct PendingRaise {
        int actor;
        Value key;
        std::deque<int32_t> deltas;  // the front one is out when inFlight != 0
        int32_t inFlight = 0;        // its request id
        int refusals = 0;            // in a row, for the step out
    };
    std::vector<PendingRaise> raises_;
    int32_t nextRequestId_ = 1;

    std::vector<NetworkCallbacks*> targets_;
    std::map<int32_t, NetworkView*> views_;
    // The registered views that are mine, by id: the state writer walks these only. Made
    // again when a view joins or leaves the registry or the ownership count has moved.
    std::vector<std::pair<int32_t, NetworkView*>> ownViews_;
    uint64_t ownViewsAt_ = 0;  // the ownership count they were made at
    bool ownViewsStale_ = true;
    int32_t nextViewSerial_ = 1;

    // Incoming packets not yet fully delivered; `incomingOffset_` is the read position in
    // the first. `epoch_` changes when a disconnect or a room change drops them.
    std::vector<Bytes> incoming_;
    // Buffers of delivered packets, handed back to the link for the next ones.
    std::vector<Bytes> spareIncoming_;
    void RecycleIncoming();
    size_t incomingFront_ = 0;
    size_t incomingOffset_ = 0;
    uint64_t epoch_ = 0;
    uint64_t ownershipChanges_ = 0;
    bool delivering_ = false;

    Bytes reliableOut_;
    Bytes unreliableOut_;
    Bytes streamScratch_;
    Bytes streamStateScratch_;      // one view's state while the streams are written
    std::deque<Bytes> argBuffers_;  // a deque: growing keeps the outer levels' buffers in place
    size_t argDepth_ = 0;
    int sendRate_ = 20;
    int serializationRate_ = 10;
    double nextSendAt_ = 0;
    double nextSerializeAt_ = 0;
    int serializeTick_ = 0;
    bool forceKeyframe_ = false;
    double lastReceivedAt_ = 0;
    double lastPingAt_ = -1;
    int pingMs_ = 0;
    double serverTimeBase_ = 0;
    double serverTimeHeardAt_ = 0;
    uint64_t bytesReceived_ = 0;
    uint64_t eventsReceived_ = 0;
    uint64_t eventsSent_ = 0;
    uint64_t bytesSentBefore_ = 0;
    int redirects_ = 0;  // followed for the request out
};

}  // namespace pinehunt

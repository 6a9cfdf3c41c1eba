#pragma once
// The room service: regions with a best-region summary, a lobby per region and
// application version, rooms with their properties, players, buffered calls and networked
// objects. One object serves every device of a process; tests and the simulator create it
// and hand it to each device's NetworkClient (NetworkClient::SetRoomService). It is
// stepped between device frames (AttachTo(runner) adds the step hook), reads the packets
// that have arrived by then, handles them in arrival order and sends its answers.
//
// Everything it receives goes through the codec; a message that does not decode is logged
// in the service's own log and dropped. A connection that breaks the protocol (a room
// request before the handshake, a second handshake, a join while in a room) is closed
// with OperationNotAllowedInCurrentState.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/net/JoinSecret.h"
#include "platform/net/Link.h"
#include "platform/net/Messages.h"
#include "platform/net/NetTypes.h"
#include "platform/net/ServerGuard.h"
#include "platform/net/Transport.h"

namespace pinehunt {

class DeviceRunner;

// View ids: every actor owns the block [actor * kViewIdsPerActor, (actor + 1) *
// kViewIdsPerActor) for the objects it creates; ids below kViewIdsPerActor belong to views
// placed in scenes (the same id on every device).
inline constexpr int32_t kViewIdsPerActor = 100000;
inline constexpr int32_t kMaxActorNumber = 21000;

class RoomService {
  public:
    struct Options {
        uint64_t seed = 1;
        std::string appId;  // empty: any application id is accepted
        std::vector<RegionInfo> regions = DefaultRegions();
        double clientTimeout = 15;  // seconds without a packet before a client is dropped
        // Messages one client may send per second (ServerGuard.h); 0: no limit (the
        // phones of this process). A server on a network sets it.
        int maxMessagesPerSecond = 0;
        int floodStrikesToDisconnect = 3;
        size_t maxRooms = 0;  // the most rooms held at once; 0: no limit
    };
    RoomService() : RoomService(Options{}) {}
    explicit RoomService(Options options);
    // Closes every connection; clients still connected see DisconnectCause::Exception.
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    static std::vector<RegionInfo> DefaultRegions();

    // --- transport ------------------------------------------------------------------------
    // A new in-process connection, or nullptr when the service does not accept any.
    std::shared_ptr<Connection> Connect();
    // A connection that came through another transport; false (the link is not kept) when
    // the service does not accept any. The service numbers the link (ServerLink::id).
    bool Accept(std::shared_ptr<ServerLink> link);
    void SetAcceptingConnections(bool accepting) { accepting_ = accepting; }
    // Runs the service up to `now` (seconds of the run's virtual time).
    void Step(double now);
    // Steps the service before every device frame of the runner.
    void AttachTo(DeviceRunner& runner);
    double now() const { return now_; }

    // --- shared lobby (RoomService_Shared.cpp) -------------------------------------------
    // Servers that share one lobby (RedisLobby.h) publish what SharedListings gives and
    // hand each other's to SetSharedLobby. A lobby then lists the rooms of every server of
    // the partition; a join by name of a room held elsewhere, a join-random that finds
    // nothing here, and a create when another server has more room left, are answered with
    // a Redirect to that server. Without SetSharedLobby the service is a lobby of its own.
    struct SharedRoom {
        std::string server;     // HOST:PORT
        std::string serverKey;  // its public key in hex, handed on in a redirect
        wire::RoomInfoWire listing;
    };
    struct SharedServer {
        std::string address;
        int64_t roomsLeft = 0;
        std::string key;  // public key in hex
    };
    // This service's listed rooms, by partition ("<region>/<app version>").
    std::vector<std::pair<std::string, std::vector<wire::RoomInfoWire>>> SharedListings() const;
    // Rooms this service may still create (a large number without a limit).
    int64_t roomsLeft() const;
    // Replaces what the other servers published: their rooms by partition, and themselves.
    // Lobby peers hear the rooms that came, changed or went.
    void SetSharedLobby(std::vector<SharedServer> servers,
                        std::map<std::string, std::vector<SharedRoom>> rooms);

    // --- administration and inspection --------------------------------------------------
    // Closes the connection of every client with that user id; returns how many.
    int DisconnectUser(std::string_view userId,
                       DisconnectCause cause = DisconnectCause::DisconnectByServerLogic);

    struct RoomSnapshot {
        std::string name;
        std::string region;
        int playerCount = 0;
        int maxPlayers = 0;
        bool isOpen = true;
        bool isVisible = true;
        int masterActor = 0;
        PropertyTable props;
        size_t bufferedEvents = 0;
        size_t bufferedBytes = 0;
        std::vector<int> actors;
    };
    std::optional<RoomSnapshot> FindRoom(std::string_view name) const;
    size_t roomCount() const { return rooms_.size(); }
    size_t connectionCount() const { return peers_.size(); }
    const GuardStats& guardStats() const { return guard_; }
    DeviceLog& log() { return log_; }

  private:
    struct Peer;
    struct Room;
    struct Member {
        int actor;
        Peer* peer;
        std::string nickName;
        std::string userId;
        PropertyTable props;
    };
    struct CachedEvent {
        int sender;  // 0: belongs to the room (room objects, scene destroys)
        bool creation;
        std::vector<int32_t> viewIds;  // a creation's views, or the one view of a call
        Bytes message;                 // framed, ready to append
        std::string stateName;         // a call buffered as a state: its name; else empty
    };
    struct ViewEntry {
        int owner;  // 0: room object
        bool roomObject;
    };
    struct Room {
        std::string partition;
        std::string region;
        std::string name;
        uint64_t order = 0;
        int maxPlayers = 0;
        bool isOpen = true;
        bool isVisible = true;
        bool cleanupCacheOnLeave = true;
        bool publishUserId = false;
        float emptyRoomTtl = 0;
        PropertyTable props;
        ValueArray lobbyKeys;
        JoinSecret secret;
        std::vector<Member> members;  // by actor number
        int nextActor = 1;
        int master = 0;
        std::vector<CachedEvent> cache;
        size_t cacheBytes = 0;  // of every cached message
        std::unordered_map<int32_t, ViewEntry> views;
        std::string level;
        double emptySince = -1;
        bool lobbyDirty = true;
        bool listedInLobby = false;  // what the lobby was last told
    };
    enum class Stage { Handshake, Master, Lobby, InRoom };
    struct Peer {
        std::shared_ptr<ServerLink> conn;
        MessageRateLimit rate;
        Stage stage = Stage::Handshake;
        std::string partition;
        std::string region;
        std::string nickName;
        std::string userId;
        Room* room = nullptr;
        int actor = 0;
        double lastHeard = 0;
        bool closing = false;
        Bytes reliable;
        Bytes unreliable;
    };

    // RoomService.cpp: connections, handshake, dispatch, lobby.
    void ReadPeer(Peer& peer);
    void HandleMessage(Peer& peer, wire::MsgKind kind, ByteReader& body);
    void HandleHello(Peer& peer, ByteReader& body);
    void HandleJoinLobby(Peer& peer);
    void Close(Peer& peer, DisconnectCause cause);
    // Counts a message against the peer's rate; false (dropped, or the peer closed) when
    // it is over.
    bool AdmitMessage(Peer& peer);
    void ProtocolViolation(Peer& peer, std::string_view what);
    void RemoveClosedPeers();
    void SendLobbyUpdates();
    void Flush(Peer& peer);
    std::string RegionSummaryFor(int connectionId, std::string_view userId,
                                 std::string& best) const;
    wire::RoomInfoWire ListingOf(const Room& room, bool removed) const;
    template <typename M>
    void Send(Peer& peer, const M& message) {
        wire::AppendMessage(peer.reliable, message);
    }

    // RoomService_Rooms.cpp: create, join, leave, properties, flags.
    void HandleCreateRoom(Peer& peer, ByteReader& body);
    void HandleJoinRoom(Peer& peer, ByteReader& body);
    void HandleJoinRandom(Peer& peer, ByteReader& body);
    void HandleSetRoomProps(Peer& peer, ByteReader& body);
    void HandleSetPlayerProps(Peer& peer, ByteReader& body);
    void HandleSetRoomFlags(Peer& peer, ByteReader& body);
    void HandleAskRaise(Peer& peer, ByteReader& body);
    void HandleSetNickName(Peer& peer, ByteReader& body);
    void HandleLoadLevel(Peer& peer, ByteReader& body);
    void AddMember(Room& room, Peer& peer, bool created);
    void RemoveMember(Peer& peer, bool sendLeftRoom);
    void ExpireEmptyRooms();
    void RemoveRoom(Room& room);
    Room* FindRoomIn(std::string_view partition, std::string_view name) const;
    Member* FindMember(Room& room, int actor);
    void SendFailure(Peer& peer, wire::Operation op, NetErrorCode code, std::string message);
    void Broadcast(Room& room, const Bytes& framed, const Peer* except, bool reliable);
    bool ExpectedValuesHold(const PropertyTable& current, const PropertyTable& expected) const;
    static void ApplyProperties(PropertyTable& target, const PropertyTable& changes);

    // RoomService_Shared.cpp: the rooms of other servers; each true when it answered.
    bool RedirectCreate(Peer& peer, const wire::CreateRoom& msg);
    bool RedirectJoin(Peer& peer, const std::string& name, const std::string& secret);
    bool RedirectJoinRandom(Peer& peer, const wire::JoinRandom& msg);
    const SharedRoom* FindSharedRoom(std::string_view partition, std::string_view name) const;
    template <typename M>
    void SendRedirect(Peer& peer, wire::Operation op, const std::string& address,
                      const std::string& serverKey, const M& request) {
        Bytes framed;
        wire::AppendMessage(framed, request);
        Send(peer, wire::Redirect{static_cast<uint8_t>(op), address,
                                  wire::BlobRef{framed.data(), framed.size()}, serverKey});
        std::fill(framed.begin(), framed.end(), uint8_t{0});  // it may hold a join secret
    }

    // RoomService_Events.cpp: remote calls, objects, state streams.
    void HandleRpc(Peer& peer, ByteReader& body);
    void HandleInstantiate(Peer& peer, ByteReader& body);
    void HandleDestroy(Peer& peer, ByteReader& body);
    void HandleStreamBatch(Peer& peer, ByteReader& body);
    void RemoveCachedEventsOfLeaver(Room& room, int actor, std::vector<int32_t>& destroyedViews);
    void RemoveCachedEventsForViews(Room& room, const std::vector<int32_t>& viewIds);
    // Adds to the room's buffer unless that would pass its total; false (logged) if not.
    bool Buffer(Room& room, CachedEvent event);
    static void RecountBuffer(Room& room);
    // Property changes within the size caps, with the table they would make.
    bool PropertiesFit(const PropertyTable& current, const PropertyTable& changes) const;
    int32_t serverTimeMs() const;

    Options options_;
    DeviceLog log_;
    GuardStats guard_;
    double now_ = 0;
    bool accepting_ = true;
    int nextConnectionId_ = 1;
    uint64_t nextRoomOrder_ = 1;
    std::vector<std::unique_ptr<Peer>> peers_;
    std::vector<std::unique_ptr<Room>> rooms_;  // in creation order
    struct RemovedListing {
        std::string partition;
        std::string name;
    };
    std::vector<RemovedListing> removedListings_;
    std::vector<SharedServer> sharedServers_;
    std::map<std::string, std::vector<SharedRoom>> sharedRooms_;  // by partition
    Bytes scratch_;
    Bytes readScratch_;  // the packet being read from a peer
};

}  // namespace pinehunt

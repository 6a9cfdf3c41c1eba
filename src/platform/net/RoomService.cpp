/*
 * Serves the room protocol to every connected client from a single Step. Each step reads a peer's
 * packets, splits them into messages, passes them through the rate limit and dispatches them by
 * kind and by the peer's stage; answers gather in per-peer buffers that are flushed at the end. A
 * Hello takes a peer from Handshake to Master, and only then are other requests heard. Closing a
 * peer merely marks it, and marked peers are erased after the loops, so references held by
 * handlers stay valid.
 */
#include "platform/net/RoomService.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/engine/Runner.h"
#include "platform/net/TransportInProcess.h"

namespace pinehunt {

using wire::MsgKind;

RoomService::RoomService(Options options) : options_(std::move(options)) {
    log_.deviceName = "room-service";
    log_.echoLevel = LogLevel::Warning;
}

// Links still open are closed directly, with no Disconnect message; peers already closing had
// theirs closed before.
RoomService::~RoomService() {
    for (auto& peer : peers_) {
        if (!peer->closing) peer->conn->Close(DisconnectCause::Exception);
    }
}

// The numbers are base round trips in milliseconds, to which RegionSummaryFor adds a spread for
// each client.
std::vector<RegionInfo> RoomService::DefaultRegions() {
    return {{"eu", 40},  {"us", 60},  {"asia", 90}, {"jp", 110}, {"au", 150}, {"usw", 55},
            {"sa", 120}, {"cae", 70}, {"kr", 115},  {"in", 100}, {"ru", 80},  {"rue", 95}};
}

std::shared_ptr<Connection> RoomService::Connect() {
    if (!accepting_) return nullptr;
    // Only read here: Accept gives the link this same number and then advances the counter. With
    // seed 1 and id 2 the connection is seeded with 7921.
    const int id = nextConnectionId_;
    auto conn = std::make_shared<Connection>(id, options_.seed * 7919 + static_cast<uint64_t>(id));
    conn->serviceTime = now_;
    Accept(std::make_shared<InProcessServerLink>(conn));
    return conn;
}

bool RoomService::Accept(std::shared_ptr<ServerLink> link) {
    if (!accepting_) return false;
    link->id = nextConnectionId_++;
    auto peer = std::make_unique<Peer>();
    peer->conn = std::move(link);
    // Silence is counted from acceptance, so a client that never sends anything times out as well.
    peer->lastHeard = now_;
    peers_.push_back(std::move(peer));
    return true;
}

void RoomService::AttachTo(DeviceRunner& runner) {
    // The hook keeps pointers to both objects, so the service must outlive the runner's last step.
    runner.AddStepHook([this, &runner] { Step(runner.now()); });
}

void RoomService::Step(double now) {
    // Time never runs backwards here, even if a caller passes an earlier `now`; timeouts and rate
    // limits depend on that.
    now_ = std::max(now_, now);
    // Peers may be added while handling (never here) and are removed only at the end, so
    // indices stay valid.
    for (size_t i = 0; i < peers_.size(); ++i) {
        Peer& peer = *peers_[i];
        if (peer.closing) continue;
        peer.conn->BeginStep(now_);
        // The client is already gone, so the peer leaves its room and is marked without the
        // Disconnect message that Close would send.
        if (peer.conn->closedByClient()) {
            if (peer.room != nullptr) RemoveMember(peer, false);
            peer.closing = true;
            continue;
        }
        ReadPeer(peer);
        // Checked after reading, so a packet that was waiting counts as a sign of life. With a
        // timeout of 10, a silence of exactly 10 seconds still passes.
        if (!peer.closing && now_ - peer.lastHeard > options_.clientTimeout) {
            log_.Write(LogLevel::Info, fmt::format("connection {} timed out", peer.conn->id), 0);
            Close(peer, DisconnectCause::ServerTimeout);
        }
    }
    // Lobby updates come after all handling and before the flush, so the changes of this step
    // leave with it. Erasing comes last because the loops above work on the peers in place.
    ExpireEmptyRooms();
    SendLobbyUpdates();
    for (auto& peer : peers_)
        Flush(*peer);
    RemoveClosedPeers();
}

void RoomService::ReadPeer(Peer& peer) {
    Bytes& packet = readScratch_;  // its storage goes back to the link at the next packet
    while (!peer.closing && peer.conn->Receive(now_, packet)) {
        // Any packet counts, even one whose messages turn out malformed or over the limit.
        peer.lastHeard = now_;
        const CodecError framing =
            wire::ForEachMessage(packet.data(), packet.size(), [&](MsgKind kind, ByteReader& body) {
                // A handler can close the peer in the middle of a packet; what follows is then
                // skipped before it reaches the rate limit.
                if (peer.closing || !AdmitMessage(peer)) return;
                HandleMessage(peer, kind, body);
            });
        // A framing error costs the rest of that packet, not the connection.
        if (framing != CodecError::None) {
            ++guard_.malformedPackets;
            log_.Write(LogLevel::Warning,
                       fmt::format("connection {}: dropped the rest of a malformed packet ({})",
                                   peer.conn->id, CodecErrorText(framing)),
                       0);
        }
    }
}

// A case that returns is done; one that breaks reaches the check at the bottom, which counts and
// logs a malformed body. A new case must choose between the two. Requests that don't fit the
// peer's stage close the connection, except room messages outside a room, which are dropped.
void RoomService::HandleMessage(Peer& peer, MsgKind kind, ByteReader& body) {
    if (peer.stage == Stage::Handshake && kind != MsgKind::Hello) {
        ProtocolViolation(peer, "a request before the handshake");
        return;
    }
    const bool inRoom = peer.stage == Stage::InRoom;
    switch (kind) {
        case MsgKind::Hello:
            HandleHello(peer, body);
            return;
        case MsgKind::JoinLobby:
            // The message has no fields, so its body must finish cleanly before anything changes.
            if (!body.Finish()) break;
            if (inRoom) return ProtocolViolation(peer, "joining the lobby from a room");
            HandleJoinLobby(peer);
            return;
        case MsgKind::LeaveLobby:
            if (!body.Finish()) break;
            // Leaving from any other stage is ignored, so a member of a room stays in it.
            if (peer.stage == Stage::Lobby) peer.stage = Stage::Master;
            return;
        case MsgKind::CreateRoom:
            if (inRoom) return ProtocolViolation(peer, "creating a room from a room");
            HandleCreateRoom(peer, body);
            return;
        case MsgKind::JoinRoom:
            if (inRoom) return ProtocolViolation(peer, "joining a room from a room");
            HandleJoinRoom(peer, body);
            return;
        case MsgKind::JoinRandom:
            if (inRoom) return ProtocolViolation(peer, "joining a room from a room");
            HandleJoinRandom(peer, body);
            return;
        case MsgKind::SetNickName:
            HandleSetNickName(peer, body);
            return;
        case MsgKind::Ping: {
            wire::Ping ping;
            if (!wire::ReadBody(body, ping)) break;
            // The client's own time goes back unchanged beside the service's, so the client can
            // work out its round trip without a shared clock.
            Send(peer, wire::Pong{ping.clientTime, static_cast<float>(now_)});
            return;
        }
        case MsgKind::LeaveRoom:
        case MsgKind::SetRoomProps:
        case MsgKind::SetPlayerProps:
        case MsgKind::SetRoomFlags:
        case MsgKind::AskRaise:
        case MsgKind::Rpc:
        case MsgKind::Instantiate:
        case MsgKind::Destroy:
        case MsgKind::StreamBatch:
        case MsgKind::LoadLevel:
            if (!inRoom) {
                // Room traffic that crossed a leave on the way: harmless, dropped.
                log_.Write(LogLevel::Info,
                           fmt::format("connection {}: room message {} outside a room dropped",
                                       peer.conn->id, static_cast<int>(kind)),
                           0);
                return;
            }
            switch (kind) {
                case MsgKind::LeaveRoom:
                    // This break leaves only the inner switch; the one after it leads on to the
                    // malformed check.
                    if (!body.Finish()) break;
                    RemoveMember(peer, true);
                    return;
                case MsgKind::SetRoomProps:
                    HandleSetRoomProps(peer, body);
                    return;
                case MsgKind::SetPlayerProps:
                    HandleSetPlayerProps(peer, body);
                    return;
                case MsgKind::SetRoomFlags:
                    HandleSetRoomFlags(peer, body);
                    return;
                case MsgKind::AskRaise:
                    HandleAskRaise(peer, body);
                    return;
                case MsgKind::Rpc:
                    HandleRpc(peer, body);
                    return;
                case MsgKind::Instantiate:
                    HandleInstantiate(peer, body);
                    return;
                case MsgKind::Destroy:
                    HandleDestroy(peer, body);
                    return;
                case MsgKind::StreamBatch:
                    HandleStreamBatch(peer, body);
                    return;
                case MsgKind::LoadLevel:
                    HandleLoadLevel(peer, body);
                    return;
                default:
                    break;
            }
            break;
        default:
            ++guard_.malformedMessages;
            log_.Write(LogLevel::Warning,
                       fmt::format("connection {}: unknown message kind {} dropped", peer.conn->id,
                                   static_cast<int>(kind)),
                       0);
            return;
    }
    if (!body.ok()) {
        ++guard_.malformedMessages;
        log_.Write(LogLevel::Warning,
                   fmt::format("connection {}: malformed message {} dropped ({})", peer.conn->id,
                               static_cast<int>(kind), CodecErrorText(body.error())),
                   0);
    }
}

// The checks run in order: body, stage, application id, region. A broken second Hello therefore
// closes with ExceptionOnConnect, not as a protocol violation. Nothing is stored on the peer until
// all have passed.
void RoomService::HandleHello(Peer& peer, ByteReader& body) {
    wire::Hello hello;
    if (!wire::ReadBody(body, hello)) {
        ++guard_.malformedMessages;
        log_.Write(LogLevel::Warning,
                   fmt::format("connection {}: malformed handshake ({})", peer.conn->id,
                               CodecErrorText(body.error())),
                   0);
        Close(peer, DisconnectCause::ExceptionOnConnect);
        return;
    }
    if (peer.stage != Stage::Handshake) return ProtocolViolation(peer, "a second handshake");
    // With no application id configured, every client's id is accepted.
    if (!options_.appId.empty() && hello.appId != options_.appId) {
        log_.Write(LogLevel::Info,
                   fmt::format("connection {}: application id refused", peer.conn->id), 0);
        Close(peer, DisconnectCause::InvalidAuthentication);
        return;
    }
    std::string best;
    const std::string summary = RegionSummaryFor(peer.conn->id, hello.userId, best);
    // A client that names no region gets the one with its lowest round trip; a named one must be
    // in the served list. If no regions are configured, `best` is empty and the client is refused.
    std::string region = hello.region.empty() ? best : hello.region;
    const bool known = std::any_of(options_.regions.begin(), options_.regions.end(),
                                   [&](const RegionInfo& r) { return r.code == region; });
    if (!known) {
        log_.Write(LogLevel::Info,
                   fmt::format("connection {}: region '{}' is not served", peer.conn->id, region),
                   0);
        Close(peer, DisconnectCause::InvalidRegion);
        return;
    }
    peer.stage = Stage::Master;
    peer.region = region;
    // Region "us" and version "1.2" make "us/1.2". Lobby lists compare this whole string, so
    // clients of different versions see separate lists.
    peer.partition = region + "/" + hello.appVersion;
    peer.nickName = std::move(hello.nickName);
    peer.userId = std::move(hello.userId);
    Send(peer, wire::Welcome{region, summary, static_cast<float>(now_)});
}

std::string RoomService::RegionSummaryFor(int connectionId, std::string_view userId,
                                          std::string& best) const {
    // Round trips as this client would measure them: the region's base plus a spread that
    // depends only on the seed, the phone and the region. A phone is its user id, so it
    // measures the same regions on every connection; a client without one is its
    // connection.
    uint64_t phone = static_cast<uint64_t>(connectionId);
    if (!userId.empty()) {
        phone = 14695981039346656037ull;  // FNV-1a
        for (const char c : userId)
            phone = (phone ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    std::vector<std::pair<int, std::string>> pings;
    for (size_t i = 0; i < options_.regions.size(); ++i) {
        // A fresh generator for each region makes its spread independent of the others and of
        // earlier calls. The multiplication binds before the xor, so each index gives its own
        // seed.
        Random spread(options_.seed ^ (phone << 20) ^ (i + 1) * 0x9E37);
        pings.emplace_back(options_.regions[i].basePingMs + spread.Range(0, 30),
                           options_.regions[i].code);
    }
    // A stable sort keeps the configured order between equal round trips, so the best region does
    // not waver.
    std::stable_sort(pings.begin(), pings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    best = pings.empty() ? std::string() : pings.front().second;
    std::string summary = best;
    // The best region leads, then all follow from fastest to slowest: eu at 52 and us at 75 give
    // "eu;eu:52;us:75".
    for (const auto& [ms, code] : pings)
        summary += fmt::format(";{}:{}", code, ms);
    return summary;
}

// The confirmation goes out ahead of the full list, which is sent even when empty. The dirty marks
// stay untouched, so a room changed in this step can come once more with SendLobbyUpdates.
void RoomService::HandleJoinLobby(Peer& peer) {
    peer.stage = Stage::Lobby;
    Send(peer, wire::LobbyJoined{});
    wire::RoomList list;
    for (const auto& room : rooms_) {
        if (room->partition == peer.partition && room->isVisible) {
            list.rooms.push_back(ListingOf(*room, false));
        }
    }
    // The other servers' rooms of a shared lobby (RoomService_Shared.cpp).
    if (const auto shared = sharedRooms_.find(peer.partition); shared != sharedRooms_.end()) {
        for (const SharedRoom& r : shared->second) {
            // A room of this server wins over a shared listing of the same name, so a name is not
            // listed from both.
            if (FindRoomIn(peer.partition, r.listing.name) == nullptr)
                list.rooms.push_back(r.listing);
        }
    }
    Send(peer, list);
}

wire::RoomInfoWire RoomService::ListingOf(const Room& room, bool removed) const {
    wire::RoomInfoWire info;
    info.name = room.name;
    info.playerCount = static_cast<int32_t>(room.members.size());
    info.maxPlayers = room.maxPlayers;
    // Bit 1 is open, 2 visible, 4 removed and 8 has a secret: an open, visible room with a secret
    // gives 11. Only the presence of the secret is told.
    info.flags = static_cast<uint8_t>((room.isOpen ? 1 : 0) | (room.isVisible ? 2 : 0) |
                                      (removed ? 4 : 0) | (room.secret.present() ? 8 : 0));
    if (!removed) {
        // Only properties named in `lobbyKeys` reach the lobby; a named key without a value is
        // left out.
        for (const Value& key : room.lobbyKeys) {
            if (const Value* v = room.props.Find(key)) info.props.Set(key, *v);
        }
    }
    return info;
}

void RoomService::SendLobbyUpdates() {
    // Per partition: the rooms that changed since the last update, and the removed ones.
    std::vector<std::pair<std::string, wire::RoomList>> updates;
    // The reference points into `updates` and lasts only until another partition is added, so
    // callers use it at once.
    auto listFor = [&](const std::string& partition) -> wire::RoomList& {
        for (auto& [p, list] : updates) {
            if (p == partition) return list;
        }
        updates.emplace_back(partition, wire::RoomList{});
        return updates.back().second;
    };
    for (auto& room : rooms_) {
        if (!room->lobbyDirty) continue;
        room->lobbyDirty = false;
        if (room->isVisible) {
            listFor(room->partition).rooms.push_back(ListingOf(*room, false));
            // Remembering that the room was listed lets a later switch to invisible send one
            // removal. A room that was never listed goes unmentioned.
            room->listedInLobby = true;
        } else if (room->listedInLobby) {
            listFor(room->partition).rooms.push_back(ListingOf(*room, true));
            room->listedInLobby = false;
        }
    }
    // These rooms are known only by name and partition, so the entry carries just the name and the
    // removed bit.
    for (const RemovedListing& removed : removedListings_) {
        wire::RoomInfoWire info;
        info.name = removed.name;
        info.flags = 4;
        listFor(removed.partition).rooms.push_back(std::move(info));
    }
    removedListings_.clear();
    for (const auto& [partition, list] : updates) {
        if (list.rooms.empty()) continue;
        for (auto& peer : peers_) {
            if (!peer->closing && peer->stage == Stage::Lobby && peer->partition == partition) {
                Send(*peer, list);
            }
        }
    }
}

// All messages queued for a peer leave as at most two packets, the reliable one first. Clearing
// the buffers keeps them from going out again at the next flush.
void RoomService::Flush(Peer& peer) {
    if (!peer.reliable.empty()) {
        peer.conn->Send(peer.reliable, true, now_);
        peer.reliable.clear();
    }
    if (!peer.unreliable.empty()) {
        peer.conn->Send(peer.unreliable, false, now_);
        peer.unreliable.clear();
    }
}

// Safe to call twice: the second call returns at once. The Disconnect is flushed before the link
// closes, since nothing can follow it afterwards. The peer stays in `peers_` until
// RemoveClosedPeers, so callers may still read it.
void RoomService::Close(Peer& peer, DisconnectCause cause) {
    if (peer.closing) return;
    if (peer.room != nullptr) RemoveMember(peer, false);
    Send(peer, wire::Disconnect{static_cast<uint8_t>(cause)});
    Flush(peer);
    peer.conn->Close(cause);
    peer.closing = true;
}

// False means the message must not be handled. The Disconnect verdict has also closed the peer by
// then, and counts both as a limited message and as a flood.
bool RoomService::AdmitMessage(Peer& peer) {
    switch (
        peer.rate.Admit(now_, options_.maxMessagesPerSecond, options_.floodStrikesToDisconnect)) {
        case MessageRateLimit::Verdict::Pass:
            return true;
        case MessageRateLimit::Verdict::Drop:
            ++guard_.rateLimitedMessages;
            return false;
        case MessageRateLimit::Verdict::Disconnect:
            ++guard_.rateLimitedMessages;
            ++guard_.floodDisconnects;
            log_.Write(LogLevel::Warning,
                       fmt::format("connection {}: more than {} messages a second, again; closing",
                                   peer.conn->id, options_.maxMessagesPerSecond),
                       0);
            Close(peer, DisconnectCause::DisconnectByServerLogic);
            return false;
    }
    return false;
}

void RoomService::ProtocolViolation(Peer& peer, std::string_view what) {
    log_.Write(LogLevel::Warning,
               fmt::format("connection {}: {} is not allowed; closing", peer.conn->id, what), 0);
    Close(peer, DisconnectCause::OperationNotAllowedInCurrentState);
}

void RoomService::RemoveClosedPeers() {
    std::erase_if(peers_, [](const std::unique_ptr<Peer>& p) { return p->closing; });
}

// Erases closed peers itself, so it must not be called from inside Step, whose loops hold indices
// and references into `peers_`. Peers still in the handshake are passed over because they have no
// user id yet. Returns how many were closed.
int RoomService::DisconnectUser(std::string_view userId, DisconnectCause cause) {
    int count = 0;
    for (auto& peer : peers_) {
        if (!peer->closing && peer->stage != Stage::Handshake && peer->userId == userId) {
            Close(*peer, cause);
            ++count;
        }
    }
    RemoveClosedPeers();
    return count;
}

// Gives the first room of that name in any partition, as a snapshot taken now; nullopt when there
// is none.
std::optional<RoomService::RoomSnapshot> RoomService::FindRoom(std::string_view name) const {
    for (const auto& room : rooms_) {
        if (room->name != name) continue;
        RoomSnapshot s;
        s.name = room->name;
        s.region = room->region;
        s.playerCount = static_cast<int>(room->members.size());
        s.maxPlayers = room->maxPlayers;
        s.isOpen = room->isOpen;
        s.isVisible = room->isVisible;
        s.masterActor = room->master;
        s.props = room->props;
        s.bufferedEvents = room->cache.size();
        s.bufferedBytes = room->cacheBytes;
        for (const Member& m : room->members)
            s.actors.push_back(m.actor);
        return s;
    }
    return std::nullopt;
}

int32_t RoomService::serverTimeMs() const {
    const double ms = now_ * 1000.0;
    // Stops at the largest int32, reached after about 24.8 days, because converting a larger
    // double would be undefined. A time of 1.5 seconds gives 1500.
    return ms >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(ms);
}

}  // namespace pinehunt

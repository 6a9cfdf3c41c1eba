// Rooms: creation, joining (by name and at random), leaving, properties and flags.
#include <fmt/format.h>

#include <algorithm>

#include "platform/net/RoomService.h"

namespace pinehunt {

using wire::Operation;

namespace {
// These bits travel in the flags byte of create, join and flag messages. A create with flags 5 (1
// + 4) makes an open room with cache clean-up that is hidden and does not publish user ids.
constexpr uint8_t kOpen = 1, kVisible = 2, kCleanup = 4, kPublishUserId = 8;
}

// Names are unique only within a partition, since HandleCreateRoom refuses a second room of that
// name there; two partitions may each hold a room of the same name. The pointer stays good while
// other rooms come and go, because rooms_ holds each room through a unique_ptr.
RoomService::Room* RoomService::FindRoomIn(std::string_view partition,
                                           std::string_view name) const {
    for (const auto& room : rooms_) {
        if (room->partition == partition && room->name == name) return room.get();
    }
    return nullptr;
}

// The result points into the members vector, so it must not be kept across a join or a leave,
// which may move the elements.
RoomService::Member* RoomService::FindMember(Room& room, int actor) {
    for (Member& m : room.members) {
        if (m.actor == actor) return &m;
    }
    return nullptr;
}

void RoomService::SendFailure(Peer& peer, Operation op, NetErrorCode code, std::string message) {
    Send(peer,
         wire::OpFailed{static_cast<uint8_t>(op), static_cast<int32_t>(code), std::move(message)});
}

// Only queues: the framed bytes are copied to the end of each member's buffer, so the caller may
// reuse scratch_ right after. Pass nullptr as except to reach everyone, the sender included.
void RoomService::Broadcast(Room& room, const Bytes& framed, const Peer* except, bool reliable) {
    for (Member& m : room.members) {
        if (m.peer == except) continue;
        Bytes& out = reliable ? m.peer->reliable : m.peer->unreliable;
        out.insert(out.end(), framed.begin(), framed.end());
    }
}

// Each path out of this handler wipes the join secret, so a new early return has to do the same.
// The room enters rooms_ only after the last check has passed.
void RoomService::HandleCreateRoom(Peer& peer, ByteReader& body) {
    wire::CreateRoom msg;
    if (!wire::ReadBody(body, msg)) {
        WipeSecret(msg.joinSecret);
        return;  // logged by the dispatcher
    }
    // The ttl test is written as a negated <= so that NaN is refused too: NaN < 0 and NaN <= 3600
    // are both false, and the negation turns the second into a refusal.
    if (msg.maxPlayers < 0 || msg.maxPlayers > 255 || msg.emptyRoomTtl < 0 ||
        !(msg.emptyRoomTtl <= 3600.0f)) {
        WipeSecret(msg.joinSecret);
        SendFailure(peer, Operation::CreateRoom, NetErrorCode::InvalidArgument,
                    "Invalid room options");
        return;
    }
    // The name is settled before the checks below, so the duplicate test and a redirect both work
    // with the final one.
    if (msg.name.empty()) msg.name = fmt::format("room-{}", nextRoomOrder_);
    if (FindRoomIn(peer.partition, msg.name) != nullptr) {
        WipeSecret(msg.joinSecret);
        SendFailure(peer, Operation::CreateRoom, NetErrorCode::RoomNameTaken,
                    "A room with this name already exists");
        return;
    }
    // Comes before the maxRooms test, so a server that is full can still pass the request on
    // instead of failing it.
    if (RedirectCreate(peer, msg)) {
        WipeSecret(msg.joinSecret);
        return;
    }
    if (options_.maxRooms > 0 && rooms_.size() >= options_.maxRooms) {
        WipeSecret(msg.joinSecret);
        SendFailure(peer, Operation::CreateRoom, NetErrorCode::InvalidOperation,
                    "This server holds as many rooms as it may");
        return;
    }
    auto room = std::make_unique<Room>();
    room->partition = peer.partition;
    room->region = peer.region;
    room->name = msg.name;
    room->order = nextRoomOrder_++;
    room->maxPlayers = msg.maxPlayers;
    room->isOpen = (msg.flags & kOpen) != 0;
    room->isVisible = (msg.flags & kVisible) != 0;
    room->cleanupCacheOnLeave = (msg.flags & kCleanup) != 0;
    room->publishUserId = (msg.flags & kPublishUserId) != 0;
    room->emptyRoomTtl = msg.emptyRoomTtl;
    // The half-built room is not in rooms_ yet, so returning here discards it; the order number it
    // took is skipped.
    if (!PropertiesFit(PropertyTable{}, msg.props)) {
        WipeSecret(msg.joinSecret);
        SendFailure(peer, Operation::CreateRoom, NetErrorCode::InvalidArgument,
                    "Room properties too large");
        return;
    }
    room->props = std::move(msg.props);
    ApplyProperties(room->props, PropertyTable{});  // drops null values
    room->lobbyKeys = std::move(msg.lobbyKeys);
    // The stored secret has to be made before the next line wipes the text it is made from.
    room->secret = JoinSecret(msg.joinSecret);
    WipeSecret(msg.joinSecret);
    log_.Write(LogLevel::Info, fmt::format("room '{}' created in {}", room->name, room->region), 0);
    // The reference is taken before the move. It stays valid because the Room lives on the heap
    // and only its owning pointer moves.
    Room& ref = *room;
    rooms_.push_back(std::move(room));
    // A new room starts with nextActor 1 and master 0, so the creator becomes actor 1 and the
    // master client.
    AddMember(ref, peer, true);
}

void RoomService::HandleJoinRoom(Peer& peer, ByteReader& body) {
    wire::JoinRoom msg;
    const bool decoded = wire::ReadBody(body, msg);
    // The secret is checked and forgotten here whatever happens next.
    std::string secret = std::move(msg.joinSecret);
    if (!decoded) {
        WipeSecret(secret);
        return;
    }
    Room* room = FindRoomIn(peer.partition, msg.name);
    // A room held here wins; another server is tried only when the name is unknown in this
    // partition. The redirect needs the secret, which is why it is wiped only afterwards.
    if (room == nullptr && RedirectJoin(peer, msg.name, secret)) {
        WipeSecret(secret);
        return;
    }
    // The first test that fails decides the answer. The secret comes before the open and full
    // tests, so a caller with a wrong one is not told whether the room is closed or full.
    NetErrorCode code = NetErrorCode::Ok;
    std::string text;
    if (room == nullptr) {
        code = NetErrorCode::RoomNotFound;
        text = "Room does not exist";
    } else if (!room->secret.Accepts(secret)) {
        code = NetErrorCode::JoinSecretMismatch;
        text = "Wrong join secret";
    } else if (!room->isOpen) {
        code = NetErrorCode::RoomClosed;
        text = "Room is closed";
    } else if (room->maxPlayers > 0 && static_cast<int>(room->members.size()) >= room->maxPlayers) {
        // A maxPlayers of 0 means no limit. With 4, the fifth join is refused while four members
        // are present.
        code = NetErrorCode::RoomFull;
        text = "Room is full";
    } else if (room->nextActor > kMaxActorNumber) {
        // Numbers are not reused, so a long-lived room can run out while nearly empty. The last
        // one given is 21000, whose view ids end at 2,100,099,999 and still fit an int32_t.
        code = NetErrorCode::RoomFull;
        text = "Room has run out of actor numbers";
    }
    WipeSecret(secret);
    if (code != NetErrorCode::Ok) {
        SendFailure(peer, Operation::JoinRoom, code, std::move(text));
        return;
    }
    AddMember(*room, peer, false);
}

void RoomService::HandleJoinRandom(Peer& peer, ByteReader& body) {
    wire::JoinRandom msg;
    if (!wire::ReadBody(body, msg)) return;
    // Oldest room first, so players fill rooms rather than spread out. Rooms with a join
    // secret are only for those who know it: a random join never lands in one.
    for (auto& room : rooms_) {
        if (room->partition != peer.partition || !room->isOpen || !room->isVisible) continue;
        if (room->secret.present()) continue;
        if (room->maxPlayers > 0 && static_cast<int>(room->members.size()) >= room->maxPlayers) {
            continue;
        }
        if (room->nextActor > kMaxActorNumber) continue;
        // An expectedMaxPlayers of 0 takes any size. A request for 4 matches only rooms made for
        // exactly 4, not one without a limit.
        if (msg.expectedMaxPlayers > 0 && room->maxPlayers != msg.expectedMaxPlayers) continue;
        if (!ExpectedValuesHold(room->props, msg.expected)) continue;
        AddMember(*room, peer, false);
        return;
    }
    // Reached only when no room here fits, so local rooms are preferred to those of other servers.
    if (RedirectJoinRandom(peer, msg)) return;
    SendFailure(peer, Operation::JoinRandom, NetErrorCode::NoMatchFound, "No match found");
}

// Does no checks of its own: callers must already have tested secret, capacity, open state and
// actor numbers. As numbers only grow and members are appended, the vector stays sorted by actor
// number.
void RoomService::AddMember(Room& room, Peer& peer, bool created) {
    Member member{room.nextActor++, &peer, peer.nickName, peer.userId, {}};
    room.members.push_back(member);
    // Master is 0 in a new room and in one that emptied but was kept by its ttl. If actors 1 and 2
    // left such a room, the next to join becomes actor 3 and master.
    if (room.master == 0) room.master = member.actor;
    // Stops the countdown of ExpireEmptyRooms for a room that was waiting empty.
    room.emptySince = -1;
    room.lobbyDirty = true;
    peer.stage = Stage::InRoom;
    peer.room = &room;
    peer.actor = member.actor;

    auto wireOf = [&](const Member& m, bool forJoiner) {
        wire::PlayerWire p{m.actor, m.nickName, std::string(), m.props};
        // Without publishUserId a user id goes only to its owner, in the joiner's own entry of the
        // Joined message.
        if (room.publishUserId || (forJoiner && m.actor == member.actor)) p.userId = m.userId;
        return p;
    };
    // The joiner hears, in this order: the room and its players, the buffered calls and
    // creations in the order the room received them, then whatever comes after.
    wire::Joined joined;
    joined.created = created;
    joined.name = room.name;
    joined.maxPlayers = room.maxPlayers;
    joined.flags = static_cast<uint8_t>(
        (room.isOpen ? kOpen : 0) | (room.isVisible ? kVisible : 0) |
        (room.cleanupCacheOnLeave ? kCleanup : 0) | (room.publishUserId ? kPublishUserId : 0));
    joined.props = room.props;
    joined.lobbyKeys = room.lobbyKeys;
    joined.localActor = member.actor;
    joined.masterActor = room.master;
    // The joiner was added to members above, so the list includes its own entry.
    for (const Member& m : room.members)
        joined.players.push_back(wireOf(m, true));
    joined.level = room.level;
    Send(peer, joined);
    // The cached messages are already framed and go into the same reliable buffer as Joined, which
    // keeps them behind it. Replaying them before the room is described would break the order
    // given above.
    for (const CachedEvent& e : room.cache) {
        peer.reliable.insert(peer.reliable.end(), e.message.begin(), e.message.end());
    }
    scratch_.clear();
    wire::AppendMessage(scratch_, wire::PlayerJoined{wireOf(member, false)});
    Broadcast(room, scratch_, &peer, true);
}

// Does nothing for a peer outside a room. It may destroy the Room, so callers must not use a room
// reference they held before the call.
void RoomService::RemoveMember(Peer& peer, bool sendLeftRoom) {
    Room* roomPtr = peer.room;
    if (roomPtr == nullptr) return;
    Room& room = *roomPtr;
    const int actor = peer.actor;
    std::erase_if(room.members, [&](const Member& m) { return m.peer == &peer; });
    // The actor number was saved above because it is cleared here, while the clean-up and the
    // PlayerLeft message still need it.
    peer.room = nullptr;
    peer.actor = 0;
    peer.stage = Stage::Master;
    if (sendLeftRoom) Send(peer, wire::LeftRoom{});

    std::vector<int32_t> destroyed;
    if (room.cleanupCacheOnLeave) RemoveCachedEventsOfLeaver(room, actor, destroyed);
    // If master 2 leaves and 5 and 7 remain, 5 takes over. With nobody left the master stays 0,
    // which AddMember reads as vacant.
    if (room.master == actor) {
        // The lowest remaining actor number becomes master, once.
        room.master = 0;
        for (const Member& m : room.members) {
            if (room.master == 0 || m.actor < room.master) room.master = m.actor;
        }
    }
    // Built after the hand-over so that it carries the new master. The leaver is no longer in
    // members and does not receive it.
    scratch_.clear();
    wire::AppendMessage(scratch_, wire::PlayerLeft{actor, room.master});
    Broadcast(room, scratch_, nullptr, true);
    room.lobbyDirty = true;
    // Must stay last: RemoveRoom frees the room, and the reference dangles after it.
    if (room.members.empty()) {
        if (room.emptyRoomTtl <= 0) {
            RemoveRoom(room);
        } else {
            room.emptySince = now_;
        }
    }
}

void RoomService::ExpireEmptyRooms() {
    // Rooms are collected first because RemoveRoom erases from rooms_, which would invalidate the
    // loop over it. A room empty since 100 with a ttl of 30 goes at the first call where now_ is
    // 130 or more.
    std::vector<Room*> expired;
    for (auto& room : rooms_) {
        if (room->members.empty() && room->emptySince >= 0 &&
            now_ - room->emptySince >= room->emptyRoomTtl) {
            expired.push_back(room.get());
        }
    }
    for (Room* room : expired)
        RemoveRoom(*room);
}

void RoomService::RemoveRoom(Room& room) {
    log_.Write(LogLevel::Info, fmt::format("room '{}' removed", room.name), 0);
    // The partition and name are copied before the erase destroys the room. A room the lobby was
    // never told about needs no removal notice.
    if (room.listedInLobby) removedListings_.push_back({room.partition, room.name});
    std::erase_if(rooms_, [&](const std::unique_ptr<Room>& r) { return r.get() == &room; });
}

bool RoomService::ExpectedValuesHold(const PropertyTable& current,
                                     const PropertyTable& expected) const {
    // A null expected value demands that the key be absent. Expecting {a: 5, b: null} holds for
    // {a: 5, c: 1} but fails once b is set; an empty table holds for any room.
    for (const auto& [key, want] : expected) {
        const Value* have = current.Find(key);
        if (want.isNull()) {
            if (have != nullptr) return false;
        } else if (have == nullptr || !(*have == want)) {
            return false;
        }
    }
    return true;
}

// A null in changes deletes the key. The sweep afterwards also covers nulls already in target,
// which is what HandleCreateRoom relies on when it passes an empty change.
void RoomService::ApplyProperties(PropertyTable& target, const PropertyTable& changes) {
    for (const auto& [key, value] : changes) {
        if (value.isNull()) {
            target.Erase(key);
        } else {
            target.Set(key, value);
        }
    }
    // A null stored value means "absent".
    std::vector<Value> nulls;
    // Keys are gathered first so that the table is not altered while it is being walked.
    for (const auto& [key, value] : target) {
        if (value.isNull()) nulls.push_back(key);
    }
    for (const Value& k : nulls)
        target.Erase(k);
}

// Limits both the change and the table it would leave, trying it on a copy so that current is
// untouched. Deletions count towards the size of the change but lower the key count of the result.
// Call it before ApplyProperties, which checks nothing.
bool RoomService::PropertiesFit(const PropertyTable& current, const PropertyTable& changes) const {
    Bytes encoded;
    ByteWriter w(encoded);
    WriteMapBody(w, changes);
    if (encoded.size() > RoomLimits::kPropertyChangeBytes) return false;
    PropertyTable after = current;
    ApplyProperties(after, changes);
    if (after.size() > RoomLimits::kPropertyKeys) return false;
    encoded.clear();
    WriteMapBody(w, after);
    return encoded.size() <= RoomLimits::kPropertyTableBytes;
}

// The sender's cache took a refused change at once: the current values of the keys it
// asked for put it right.
static PropertyTable CurrentValuesOf(const PropertyTable& current, const PropertyTable& asked) {
    PropertyTable values;
    for (const auto& [key, value] : asked) {
        const Value* have = current.Find(key);
        // A key the table lacks is still answered, with an empty Value, so the reply covers each
        // key asked for.
        values.Set(key, have != nullptr ? *have : Value());
    }
    return values;
}

void RoomService::HandleSetRoomProps(Peer& peer, ByteReader& body) {
    wire::SetRoomProps msg;
    if (!wire::ReadBody(body, msg)) return;
    Room& room = *peer.room;
    const bool allowed = room.master == peer.actor;
    if (!allowed || !PropertiesFit(room.props, msg.props)) {
        const std::string why = allowed ? "Room properties not changed: the change is too large"
                                        : "Room properties not changed: only the master client "
                                          "sets them";
        log_.Write(LogLevel::Warning, fmt::format("#{}: {}", peer.actor, why), 0);
        SendFailure(peer, Operation::SetProperties, NetErrorCode::InvalidOperation, why);
        // A conditional change gets only the failure; a plain one also gets the current values
        // back.
        if (!msg.hasExpected)
            Send(peer, wire::RoomPropsChanged{CurrentValuesOf(room.props, msg.props)});
        return;
    }
    if (msg.hasExpected && !ExpectedValuesHold(room.props, msg.expected)) {
        SendFailure(peer, Operation::SetProperties, NetErrorCode::InvalidOperation,
                    "Room properties not changed: the expected values differ");
        return;
    }
    // Room state changes only from here on, after the permission, size and expected-value checks.
    ApplyProperties(room.props, msg.props);
    for (const auto& [key, value] : msg.props) {
        // Only keys shown in the lobby make the listing stale; other properties change without a
        // lobby update.
        if (std::find(room.lobbyKeys.begin(), room.lobbyKeys.end(), key) != room.lobbyKeys.end()) {
            room.lobbyDirty = true;
        }
    }
    scratch_.clear();
    // Sends the change rather than the whole table, nulls included, so receivers learn of
    // deletions. The sender gets it too.
    wire::AppendMessage(scratch_, wire::RoomPropsChanged{std::move(msg.props)});
    Broadcast(room, scratch_, nullptr, true);
}

void RoomService::HandleSetPlayerProps(Peer& peer, ByteReader& body) {
    wire::SetPlayerProps msg;
    if (!wire::ReadBody(body, msg)) return;
    Room& room = *peer.room;
    Member* target = FindMember(room, msg.actor);
    if (target == nullptr) {
        SendFailure(peer, Operation::SetProperties, NetErrorCode::InvalidArgument,
                    fmt::format("Player #{} is not in the room", msg.actor));
        return;
    }
    auto refuse = [&](wire::PropsRefusal reason) {
        // Differing expected values are an ordinary outcome when two changes race, so they are
        // answered but not logged. The requestId lets the sender match the refusal to its request.
        if (reason != wire::PropsRefusal::ExpectedDiffer) {
            log_.Write(
                LogLevel::Warning,
                fmt::format("#{}: change of #{}'s properties refused ({})", peer.actor, msg.actor,
                            reason == wire::PropsRefusal::NotAllowed ? "not allowed" : "too large"),
                0);
        }
        Send(peer, wire::PlayerPropsRefused{msg.actor, msg.requestId, static_cast<uint8_t>(reason),
                                            CurrentValuesOf(target->props, msg.props)});
    };
    // A player sets its own properties; the master client any player's.
    if (msg.actor != peer.actor && room.master != peer.actor) {
        return refuse(wire::PropsRefusal::NotAllowed);
    }
    if (!PropertiesFit(target->props, msg.props)) return refuse(wire::PropsRefusal::TooLarge);
    if (msg.hasExpected && !ExpectedValuesHold(target->props, msg.expected)) {
        return refuse(wire::PropsRefusal::ExpectedDiffer);
    }
    ApplyProperties(target->props, msg.props);
    scratch_.clear();
    wire::AppendMessage(scratch_, wire::PlayerPropsChanged{msg.actor, std::move(msg.props),
                                                           peer.actor, msg.requestId});
    Broadcast(room, scratch_, nullptr, true);
}

void RoomService::HandleAskRaise(Peer& peer, ByteReader& body) {
    wire::AskRaise msg;
    if (!wire::ReadBody(body, msg)) return;
    Member* target = FindMember(*peer.room, msg.actor);
    // The deltas are measured against an empty table, which caps their own size and key count. One
    // delta that is not an int32_t drops the whole request, and the asker gets no reply.
    bool valid = target != nullptr && msg.actor != peer.actor && msg.deltas.size() > 0 &&
                 PropertiesFit(PropertyTable{}, msg.deltas);
    for (const auto& [key, delta] : msg.deltas)
        valid = valid && delta.is<int32_t>();
    if (!valid) {
        log_.Write(LogLevel::Warning,
                   fmt::format("#{}: a raise asked of #{} dropped", peer.actor, msg.actor), 0);
        return;
    }
    // The raised player's client makes the raise: a player sets its own properties.
    Send(*target->peer, wire::RaiseAsked{peer.actor, std::move(msg.deltas)});
}

void RoomService::HandleSetRoomFlags(Peer& peer, ByteReader& body) {
    wire::SetRoomFlags msg;
    if (!wire::ReadBody(body, msg)) return;
    Room& room = *peer.room;
    // The flags as they stand before any change, used only to answer a refused request.
    const uint8_t flags =
        static_cast<uint8_t>((room.isOpen ? kOpen : 0) | (room.isVisible ? kVisible : 0));
    if (room.master != peer.actor) {
        const std::string why = "The room was not closed or hidden: only the master client may";
        log_.Write(LogLevel::Warning, fmt::format("#{}: {}", peer.actor, why), 0);
        SendFailure(peer, Operation::RoomFlags, NetErrorCode::InvalidOperation, why);
        Send(peer, wire::RoomFlagsChanged{flags});  // undoes the sender's own cache
        return;
    }
    // The mask picks which flags change: mask 1 with flags 0 closes the room and leaves its
    // visibility alone. Cleanup and user id bits are ignored, so those stay as set at creation.
    if ((msg.mask & kOpen) != 0) room.isOpen = (msg.flags & kOpen) != 0;
    if ((msg.mask & kVisible) != 0) room.isVisible = (msg.flags & kVisible) != 0;
    room.lobbyDirty = true;
    scratch_.clear();
    wire::AppendMessage(
        scratch_, wire::RoomFlagsChanged{static_cast<uint8_t>((room.isOpen ? kOpen : 0) |
                                                              (room.isVisible ? kVisible : 0))});
    Broadcast(room, scratch_, nullptr, true);
}

void RoomService::HandleSetNickName(Peer& peer, ByteReader& body) {
    wire::SetNickName msg;
    if (!wire::ReadBody(body, msg)) return;
    // Kept on the peer as well, so a name set outside a room is the one AddMember uses at the next
    // join.
    peer.nickName = msg.nickName;
    if (peer.room == nullptr) return;
    // The member holds its own copy, which later joiners are sent; it must be updated before the
    // name is moved into the message below.
    if (Member* m = FindMember(*peer.room, peer.actor)) m->nickName = msg.nickName;
    scratch_.clear();
    wire::AppendMessage(scratch_, wire::NickChanged{peer.actor, std::move(msg.nickName)});
    Broadcast(*peer.room, scratch_, &peer, true);
}

void RoomService::HandleLoadLevel(Peer& peer, ByteReader& body) {
    wire::LoadLevel msg;
    if (!wire::ReadBody(body, msg)) return;
    Room& room = *peer.room;
    if (room.master != peer.actor) {
        log_.Write(LogLevel::Info,
                   fmt::format("level change from #{} ignored: not the master client", peer.actor),
                   0);
        return;
    }
    // Stored so that later joiners get it in their Joined message; members already present hear it
    // through the broadcast, which leaves out the master who asked.
    room.level = msg.level;
    scratch_.clear();
    wire::AppendMessage(scratch_, wire::LevelChanged{std::move(msg.level)});
    Broadcast(room, scratch_, &peer, true);
}

}  // namespace pinehunt

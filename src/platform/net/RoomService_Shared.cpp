// The rooms of the other servers of a shared lobby: listed beside this service's own, and
// the place a join, a join-random or a create is sent when this service does not hold or
// make the room.
#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "platform/net/RoomService.h"

namespace pinehunt {

namespace {
// A maxPlayers of zero or less means no limit, so such a room is never full; 3 players of 4 leave
// room, 4 of 4 do not.
bool HasRoomLeft(const wire::RoomInfoWire& r) {
    return r.maxPlayers <= 0 || r.playerCount < r.maxPlayers;
}
// Bits of a listing's flags that RedirectJoinRandom tests. The value 4 is missing here because it
// marks a removed room, as SetSharedLobby sends it.
constexpr uint8_t kListingOpen = 1, kListingVisible = 2, kListingSecret = 8;
}  // namespace

// Groups the visible rooms by partition, in the order each partition first turns up in rooms_. A
// partition with no visible room gets no entry.
std::vector<std::pair<std::string, std::vector<wire::RoomInfoWire>>> RoomService::SharedListings()
    const {
    std::vector<std::pair<std::string, std::vector<wire::RoomInfoWire>>> out;
    for (const auto& room : rooms_) {
        if (!room->isVisible) continue;
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const auto& p) { return p.first == room->partition; });
        if (it == out.end()) {
            out.emplace_back(room->partition, std::vector<wire::RoomInfoWire>{});
            // emplace_back may move the vector's storage, so the old iterator is replaced, not
            // reused.
            it = out.end() - 1;
        }
        it->second.push_back(ListingOf(*room, false));
    }
    return out;
}

// Signed on purpose: with maxRooms 10 and 12 rooms held this gives -2, where unsigned arithmetic
// would wrap to a huge number. No limit is reported as 2147483647, which keeps it comparable with
// other servers' roomsLeft.
int64_t RoomService::roomsLeft() const {
    if (options_.maxRooms == 0) return std::numeric_limits<int32_t>::max();
    return static_cast<int64_t>(options_.maxRooms) - static_cast<int64_t>(rooms_.size());
}

// Replaces the whole shared state, so a partition missing from rooms loses its shared rooms. The
// differences are worked out against the old lists first, then the new state is stored, then peers
// are told.
void RoomService::SetSharedLobby(std::vector<SharedServer> servers,
                                 std::map<std::string, std::vector<SharedRoom>> rooms) {
    // What lobby peers of each partition hear: rooms that came or changed, and those gone.
    std::map<std::string, wire::RoomList> updates;
    // Only what the listing shows counts as a change. A room whose server or key alone differs is
    // stored for later redirects without an update.
    auto same = [](const wire::RoomInfoWire& a, const wire::RoomInfoWire& b) {
        return a.playerCount == b.playerCount && a.maxPlayers == b.maxPlayers &&
               a.flags == b.flags && a.props == b.props;
    };
    for (const auto& [partition, list] : rooms) {
        const auto before = sharedRooms_.find(partition);
        for (const SharedRoom& r : list) {
            if (FindRoomIn(partition, r.listing.name) != nullptr) continue;  // ours wins
            const SharedRoom* old = nullptr;
            if (before != sharedRooms_.end()) {
                for (const SharedRoom& o : before->second) {
                    if (o.listing.name == r.listing.name) old = &o;
                }
            }
            if (old == nullptr || !same(old->listing, r.listing))
                updates[partition].rooms.push_back(r.listing);
        }
    }
    for (const auto& [partition, list] : sharedRooms_) {
        const auto now = rooms.find(partition);
        for (const SharedRoom& o : list) {
            const bool kept =
                now != rooms.end() &&
                std::any_of(now->second.begin(), now->second.end(),
                            [&](const SharedRoom& r) { return r.listing.name == o.listing.name; });
            // A removal identifies the room by name alone, so none is sent for a name this service
            // now holds itself.
            if (kept || FindRoomIn(partition, o.listing.name) != nullptr) continue;
            wire::RoomInfoWire gone;
            gone.name = o.listing.name;
            gone.flags = 4;
            updates[partition].rooms.push_back(std::move(gone));
        }
    }
    // Both loops above need the old sharedRooms_, so the move has to come after them. It also ends
    // the life of pointers FindSharedRoom gave out.
    sharedServers_ = std::move(servers);
    sharedRooms_ = std::move(rooms);
    // Partitions without changes have no entry in updates, so their peers are sent nothing.
    for (const auto& [partition, list] : updates) {
        for (auto& peer : peers_) {
            if (!peer->closing && peer->stage == Stage::Lobby && peer->partition == partition)
                Send(*peer, list);
        }
    }
}

// The pointer leads into sharedRooms_ and holds until the next SetSharedLobby; null means the
// partition or the name is unknown there.
const RoomService::SharedRoom* RoomService::FindSharedRoom(std::string_view partition,
                                                           std::string_view name) const {
    const auto it = sharedRooms_.find(std::string(partition));
    if (it == sharedRooms_.end()) return nullptr;
    for (const SharedRoom& r : it->second) {
        if (r.listing.name == name) return &r;
    }
    return nullptr;
}

// True means the peer has been answered, by a failure or a redirect; false leaves the create to
// this service.
bool RoomService::RedirectCreate(Peer& peer, const wire::CreateRoom& msg) {
    if (FindSharedRoom(peer.partition, msg.name) != nullptr) {
        SendFailure(peer, wire::Operation::CreateRoom, NetErrorCode::RoomNameTaken,
                    "A room with this name already exists");
        return true;
    }
    // The server with the most room left takes the room; this one on a tie.
    const SharedServer* best = nullptr;
    // Both comparisons are strict: with 5 left here and servers at 5, 8 and 8, the first server
    // with 8 is chosen.
    for (const SharedServer& s : sharedServers_) {
        if (s.roomsLeft > roomsLeft() && (best == nullptr || s.roomsLeft > best->roomsLeft))
            best = &s;
    }
    if (best == nullptr) return false;
    SendRedirect(peer, wire::Operation::CreateRoom, best->address, best->key, msg);
    return true;
}

// False means no other server lists the name. Flags and player count are not looked at, and the
// secret is passed on unchecked.
bool RoomService::RedirectJoin(Peer& peer, const std::string& name, const std::string& secret) {
    const SharedRoom* room = FindSharedRoom(peer.partition, name);
    if (room == nullptr) return false;
    SendRedirect(peer, wire::Operation::JoinRoom, room->server, room->serverKey,
                 wire::JoinRoom{name, secret});
    return true;
}

// Takes the first listing in stored order that passes every filter; false when none does.
bool RoomService::RedirectJoinRandom(Peer& peer, const wire::JoinRandom& msg) {
    const auto it = sharedRooms_.find(peer.partition);
    if (it == sharedRooms_.end()) return false;
    // Other servers publish only their rooms' lobby-visible properties: the expected
    // values are matched against those.
    for (const SharedRoom& r : it->second) {
        const wire::RoomInfoWire& l = r.listing;
        // Both bits are required: flags 3 pass, 1 or 2 alone do not, and 11 fails on the next line
        // for its secret bit.
        if ((l.flags & kListingOpen) == 0 || (l.flags & kListingVisible) == 0) continue;
        if ((l.flags & kListingSecret) != 0 || !HasRoomLeft(l)) continue;
        // An expectedMaxPlayers of zero accepts any size; 4 accepts only rooms listed with exactly
        // 4, not unlimited ones.
        if (msg.expectedMaxPlayers > 0 && l.maxPlayers != msg.expectedMaxPlayers) continue;
        if (!ExpectedValuesHold(l.props, msg.expected)) continue;
        // The other server picks among its own rooms (this one may have filled since).
        SendRedirect(peer, wire::Operation::JoinRandom, r.server, r.serverKey, msg);
        return true;
    }
    return false;
}

}  // namespace pinehunt

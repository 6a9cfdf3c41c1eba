// Lobby, rooms, players and properties of the client.
#include <algorithm>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SaturatingMath.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/JoinSecret.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {

namespace {
// Bits of a room's own flags, as used when creating, joining and changing it. Entries of the lobby
// list have another layout: there 4 means removed and 8 means that a secret is required, so
// ToRoomInfo does not use these constants.
constexpr uint8_t kOpen = 1, kVisible = 2, kCleanup = 4, kPublishUserId = 8;

// Moves the name and properties out of the wire entry, which must not be read afterwards.
RoomInfo ToRoomInfo(wire::RoomInfoWire& w) {
    RoomInfo info;
    info.name = std::move(w.name);
    info.playerCount = w.playerCount;
    info.maxPlayers = w.maxPlayers;
    info.isOpen = (w.flags & 1) != 0;
    info.isVisible = (w.flags & 2) != 0;
    info.removedFromList = (w.flags & 4) != 0;
    info.requiresSecret = (w.flags & 8) != 0;
    info.customProperties = std::move(w.props);
    return info;
}

// Empties the wire entry in the same way. The local and master marks are not part of it: callers
// set isLocal, and UpdateMasterFlags derives the other.
NetPlayer ToPlayer(wire::PlayerWire& w) {
    NetPlayer p;
    p.actorNumber = w.actor;
    p.nickName = std::move(w.nickName);
    p.userId = std::move(w.userId);
    p.customProperties = std::move(w.props);
    return p;
}
}  // namespace

// The pointer leads into the room's own table and ends with the player's entry or the room. Code
// that runs callbacks in between takes a copy instead.
const NetPlayer* NetRoom::GetPlayer(int actorNumber) const {
    auto it = players_.find(actorNumber);
    return it != players_.end() ? &it->second : nullptr;
}

// Null stands for both cases, no room and no such player, so callers need just one test.
NetPlayer* NetworkClient::FindPlayer(int actor) {
    if (!room_) return nullptr;
    auto it = room_->players_.find(actor);
    return it != room_->players_.end() ? &it->second : nullptr;
}

const NetPlayer* NetworkClient::localPlayer() const {
    return room_ ? room_->GetPlayer(localActor_) : nullptr;
}

const NetPlayer* NetworkClient::masterClient() const {
    return room_ ? room_->GetPlayer(room_->masterActor_) : nullptr;
}

bool NetworkClient::isMasterClient() const {
    return room_ && room_->masterActor_ == localActor_;
}

// The pointers lead into the room's table, so the list is for immediate use; it is empty outside a
// room.
std::vector<const NetPlayer*> NetworkClient::playerList() const {
    std::vector<const NetPlayer*> out;
    if (room_) {
        for (const auto& [actor, p] : room_->players_)
            out.push_back(&p);
    }
    return out;
}

std::vector<const NetPlayer*> NetworkClient::playerListOthers() const {
    std::vector<const NetPlayer*> out;
    if (room_) {
        for (const auto& [actor, p] : room_->players_) {
            if (actor != localActor_) out.push_back(&p);
        }
    }
    return out;
}

// Derives the flag of each player from masterActor_, so that exactly the entry with that number
// carries it. Needs a room, and has to run after a change of the master or of the player table.
void NetworkClient::UpdateMasterFlags() {
    for (auto& [actor, p] : room_->players_)
        p.isMasterClient = actor == room_->masterActor_;
}

// A null value removes its key, and keys that are not mentioned stay. For example {a: 1, b: 2}
// changed by {a: null, c: 3} becomes {b: 2, c: 3}.
void NetworkClient::ApplyProperties(PropertyTable& target, const PropertyTable& changes) {
    for (const auto& [key, value] : changes) {
        if (value.isNull()) {
            target.Erase(key);
        } else {
            target.Set(key, value);
        }
    }
}

// --- service answers ------------------------------------------------------------------

void NetworkClient::OnWelcome(const wire::Welcome& m) {
    // After a redirect the client is still in Joining when the second server greets it, so that
    // welcome ends here, without callbacks and without touching the state of the join.
    if (state_ != ClientState::Connecting) return;
    state_ = ClientState::ConnectedToMaster;
    region_ = m.region;
    serverTimeBase_ = m.serverTime;
    // Belongs to the line above: the server's time and the local time at which it was heard must
    // be taken together.
    serverTimeHeardAt_ = localTime();
    device().prefs().SetString(kBestRegionSummaryKey, m.regionSummary);
    Notify([](NetworkCallbacks& t) { t.OnConnected(); });
    // A callback may already have started something, such as joining the lobby. The second notice
    // goes out only if the client is still where the first one left it.
    if (state_ == ClientState::ConnectedToMaster) {
        Notify([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
    }
}

// The message holds changes, not the whole list. Removed and hidden rooms leave lobbyRooms_,
// others are added or replaced, and the callbacks get all of them, removed ones included, after
// the table is up to date.
void NetworkClient::OnRoomList(wire::RoomList& m) {
    if (state_ != ClientState::InLobby) return;
    std::vector<RoomInfo> changed;
    changed.reserve(m.rooms.size());
    for (wire::RoomInfoWire& w : m.rooms) {
        RoomInfo info = ToRoomInfo(w);
        if (info.removedFromList || !info.isVisible) {
            lobbyRooms_.erase(info.name);
        } else {
            // Copied rather than moved, because the same entry goes into the list for the
            // callbacks below.
            lobbyRooms_[info.name] = info;
        }
        changed.push_back(std::move(info));
    }
    Notify([&](NetworkCallbacks& t) { t.OnRoomListUpdate(changed); });
}

// Failures fall into two kinds. Those of properties, remote calls, creations and room flags
// concern a client inside a room and are just logged. What remains is the answer to a pending
// create or join, which ends the Joining state.
void NetworkClient::OnOpFailed(const wire::OpFailed& m) {
    const auto code = static_cast<NetErrorCode>(m.code);
    const auto op = static_cast<wire::Operation>(m.operation);
    if (op == wire::Operation::SetProperties) {
        Log::Warning("Properties not set: {}", m.message);
        return;
    }
    if (op == wire::Operation::RemoteCall || op == wire::Operation::Create ||
        op == wire::Operation::RoomFlags) {
        Log::Error("The room refused: {}", m.message);
        return;
    }
    if (state_ != ClientState::Joining) return;
    // The state goes back before the callbacks run, so a callback may try another room at once:
    // CreateRoom and the joins accept only the states that stateBeforeJoin_ can hold.
    state_ = stateBeforeJoin_;
    Log::Info("Room operation failed ({}): {}", m.code, m.message);
    switch (op) {
        case wire::Operation::CreateRoom:
            Notify([&](NetworkCallbacks& t) { t.OnCreateRoomFailed(code, m.message); });
            break;
        case wire::Operation::JoinRoom:
            Notify([&](NetworkCallbacks& t) { t.OnJoinRoomFailed(code, m.message); });
            break;
        case wire::Operation::JoinRandom:
            Notify([&](NetworkCallbacks& t) { t.OnJoinRandomFailed(code, m.message); });
            break;
        default:
            break;
    }
}

// Builds the room completely, then switches the client over to it, and runs callbacks last, so
// they see a finished room with its players, master and local actor.
void NetworkClient::OnJoined(wire::Joined& m) {
    if (state_ != ClientState::Joining) {
        Log::Warning("Room '{}' joined without asking; ignored", m.name);
        return;
    }
    NetRoom room;
    room.name_ = std::move(m.name);
    room.maxPlayers_ = m.maxPlayers;
    room.isOpen_ = (m.flags & kOpen) != 0;
    room.isVisible_ = (m.flags & kVisible) != 0;
    room.cleanupCacheOnLeave_ = (m.flags & kCleanup) != 0;
    room.props_ = std::move(m.props);
    room.lobbyKeys_ = std::move(m.lobbyKeys);
    room.masterActor_ = m.masterActor;
    for (wire::PlayerWire& w : m.players) {
        NetPlayer p = ToPlayer(w);
        // Compared with the number in the message, as localActor_ is not set until the room is in
        // place.
        p.isLocal = p.actorNumber == m.localActor;
        room.players_[p.actorNumber] = std::move(p);
    }
    room_ = std::move(room);
    localActor_ = m.localActor;
    // Which views are mine depends on the local actor, whose number has just changed.
    OwnershipMayHaveChanged();
    // The new actor number brings its own block of view ids, so counting starts again at the first
    // serial.
    nextViewSerial_ = 1;
    UpdateMasterFlags();
    state_ = ClientState::Joined;
    lobbyRooms_.clear();
    // The others in the room have no state from this client yet, so the next stream step must not
    // leave out anything as unchanged.
    forceKeyframe_ = true;
    const std::string level = m.level;
    const bool created = m.created;
    if (created) Notify([](NetworkCallbacks& t) { t.OnCreatedRoom(); });
    // OnCreatedRoom may have left the room again, so room_ is tested before each further step. The
    // scene of the room is loaded last, when the game already knows where it is.
    if (room_) Notify([](NetworkCallbacks& t) { t.OnJoinedRoom(); });
    if (room_ && !level.empty()) SyncLevel(level);
}

void NetworkClient::OnPlayerJoined(wire::PlayerJoined& m) {
    NetPlayer p = ToPlayer(m.player);
    p.isLocal = false;
    const int actor = p.actorNumber;
    // An entry with the same number is replaced. The master flags are worked out anew afterwards,
    // as the fresh entry has none.
    room_->players_[actor] = std::move(p);
    UpdateMasterFlags();
    // The newcomer needs the full state of everything this client streams.
    forceKeyframe_ = true;
    // The callbacks get a copy, because one of them may leave the room and with it delete the
    // table the entry is in.
    const NetPlayer copy = room_->players_[actor];
    Notify([&](NetworkCallbacks& t) { t.OnPlayerEnteredRoom(copy); });
}

// Brings players, master and objects up to date first and runs the callbacks after that. If master
// 1 leaves and the service names 2, the game hears that 1 left and then that 2 is the master.
void NetworkClient::OnPlayerLeft(const wire::PlayerLeft& m) {
    auto it = room_->players_.find(m.actor);
    if (it == room_->players_.end()) return;
    // Taken out of the table before it is erased, so that the callbacks can still be told who
    // left.
    NetPlayer leaver = std::move(it->second);
    room_->players_.erase(it);
    ForgetPendingOf(m.actor);
    const int oldMaster = room_->masterActor_;
    room_->masterActor_ = m.masterActor;
    UpdateMasterFlags();
    if (room_->masterActor_ != oldMaster) OwnershipMayHaveChanged();
    leaver.isMasterClient = false;
    // The room's setting decides about the leaver's objects: either they are destroyed, or they
    // stay and their views are told that the owner is gone.
    if (room_->cleanupCacheOnLeave_) {
        DestroyObjectsOf(m.actor);
    } else {
        for (auto& [id, view] : views_) {
            if (view->ownerActor_ == m.actor) view->SetOwnerLeft();
        }
    }
    Notify([&](NetworkCallbacks& t) { t.OnPlayerLeftRoom(leaver); });
    // Tested again because OnPlayerLeftRoom may have left the room, and the master is looked up
    // only then.
    if (room_ && room_->masterActor_ != oldMaster) {
        if (const NetPlayer* master = masterClient()) {
            const NetPlayer copy = *master;
            Notify([&](NetworkCallbacks& t) { t.OnMasterClientSwitched(copy); });
        }
    }
}

// Online, this is where the game hears of room property changes: SetRoomProperties may have
// updated the cache at once, but it runs no callback itself.
void NetworkClient::OnRoomPropsChanged(const wire::RoomPropsChanged& m) {
    ApplyProperties(room_->props_, m.props);
    Notify([&](NetworkCallbacks& t) { t.OnRoomPropertiesUpdate(m.props); });
}

// Merges the service's values with changes of this client that are still on their way. Say score
// was set to 10 by request 5 and to 20 by request 6; ownChanges_ then holds 6 for it. The answer
// to 5 is older, so the key is skipped and the cache stays at 20. The answer to 6 removes the
// record and is applied. A change by someone else is skipped as well while the record exists.
void NetworkClient::OnPlayerPropsChanged(const wire::PlayerPropsChanged& m) {
    NetPlayer* p = FindPlayer(m.actor);
    if (p == nullptr) return;
    const bool mine = m.setter == localActor_;
    // Keys this client has changed again since: its cache holds the newer value, which
    // the service will confirm later. Everything else is applied as the service says.
    PropertyTable applied;
    for (const auto& [key, value] : m.props) {
        auto own = std::find_if(ownChanges_.begin(), ownChanges_.end(), [&](const OwnChange& c) {
            return c.actor == m.actor && c.key == key;
        });
        if (own != ownChanges_.end()) {
            if (!mine || m.requestId < own->requestId) continue;
            ownChanges_.erase(own);
        }
        applied.Set(key, value);
    }
    // If all keys were skipped, nothing has changed for the game and no callback runs.
    if (applied.size() > 0) {
        ApplyProperties(p->customProperties, applied);
        const NetPlayer copy = *p;
        Notify([&](NetworkCallbacks& t) { t.OnPlayerPropertiesUpdate(copy, applied); });
    }
    // Only answers to this client's own requests can finish a raise, and a callback may have left
    // the room in the meantime.
    if (!mine || !room_) return;
    for (PendingRaise& raise : raises_) {
        if (raise.inFlight != m.requestId || raise.actor != m.actor) continue;
        // Must be 0 before SendNextRaise, which does nothing while a step is out. The finished
        // delta leaves the queue here, not when it is sent, so a refused step can be repeated.
        raise.inFlight = 0;
        raise.refusals = 0;
        raise.deltas.pop_front();
        // The confirmed value is in the cache by now, so the next step starts from it.
        SendNextRaise(raise);
        break;
    }
    // Finished raises are removed after the loop, so that raises_ does not change while it is
    // walked.
    std::erase_if(raises_, [](const PendingRaise& r) { return r.deltas.empty(); });
}

void NetworkClient::OnPlayerPropsRefused(const wire::PlayerPropsRefused& m) {
    const auto reason = static_cast<wire::PropsRefusal>(m.reason);
    NetPlayer* p = FindPlayer(m.actor);
    // The service's values of the keys asked for: the cache took an unconditional change
    // at once, and that change was not made.
    if (p != nullptr && reason != wire::PropsRefusal::ExpectedDiffer) {
        for (const auto& [key, value] : m.current) {
            // Records of this request or older ones are settled. One renewed by a later request
            // stays, since its own answer is still to come.
            std::erase_if(ownChanges_, [&](const OwnChange& c) {
                return c.actor == m.actor && c.key == key && c.requestId <= m.requestId;
            });
        }
        ApplyProperties(p->customProperties, m.current);
    }
    // A match means that the refused request was a step of a raise. Without one it was a plain
    // SetPlayerProperties, which is reported and not repeated.
    auto raise = std::find_if(raises_.begin(), raises_.end(), [&](const PendingRaise& r) {
        return r.inFlight == m.requestId && r.actor == m.actor;
    });
    if (raise == raises_.end()) {
        Log::Warning("Properties of player #{} not set: {}", m.actor,
                     reason == wire::PropsRefusal::ExpectedDiffer ? "the expected values differ"
                     : reason == wire::PropsRefusal::NotAllowed
                         ? "only the player itself or the master client may set them"
                         : "the change is too large");
        return;
    }
    raise->inFlight = 0;
    // Someone else changed the value first: the newer value reached this client before
    // the refusal (the service answers in order), so the step goes again from there.
    if (reason == wire::PropsRefusal::ExpectedDiffer && ++raise->refusals < 64) {
        SendNextRaise(*raise);
        return;
    }
    Log::Error("Raise of '{}' of player #{} dropped: {}", LoggableName(raise->key.ToString()),
               m.actor,
               reason == wire::PropsRefusal::ExpectedDiffer ? "the value kept changing"
               : reason == wire::PropsRefusal::NotAllowed
                   ? "only the player itself or the master client may raise it"
                   : "the change is too large");
    // Deltas still waiting behind the refused step are dropped along with it.
    raises_.erase(raise);
}

// The other end of AskRaise: a player who may not change this client's properties asks, and this
// client does the raise itself. Deltas that are not integers are ignored.
void NetworkClient::OnRaiseAsked(const wire::RaiseAsked& m) {
    for (const auto& [key, delta] : m.deltas) {
        if (delta.is<int32_t>()) RaisePlayerProperty(localActor_, key, *delta.as<int32_t>());
    }
}

// Adds to a number that several clients may change at once without losing anyone's share. Each
// step is a conditional change, expecting the value last seen, and is repeated from the newer
// value if that was wrong. True means that the raise is under way, not that it is done; a later
// failure is only logged.
bool NetworkClient::RaisePlayerProperty(int actorNumber, const Value& key, int32_t delta) {
    NetPlayer* p = FindPlayer(actorNumber);
    if (p == nullptr) {
        Log::Error("RaisePlayerProperty: player #{} is not in the room", actorNumber);
        return false;
    }
    // Nobody else can change the value offline, so reading, adding and writing in one go is
    // enough.
    if (offline_) {
        const Value* have = p->customProperties.Find(key);
        const int32_t base = have != nullptr && have->is<int32_t>() ? *have->as<int32_t>() : 0;
        PropertyTable change;
        change.Set(key, Value(SaturatingAdd(base, delta)));
        return SetPlayerProperties(actorNumber, change);
    }
    // Setting another player's properties is up to that player and the master client, so anyone
    // else passes the delta on as a request.
    if (actorNumber != localActor_ && !isMasterClient()) {
        PropertyTable deltas;
        deltas.Set(key, Value(delta));
        Queue(wire::AskRaise{actorNumber, std::move(deltas)});
        return true;
    }
    // There is one entry per player and key, with one step out at a time. Two steps sent together
    // would expect the same old value, and the second would be refused.
    auto raise = std::find_if(raises_.begin(), raises_.end(), [&](const PendingRaise& r) {
        return r.actor == actorNumber && r.key == key;
    });
    if (raise != raises_.end()) {
        raise->deltas.push_back(delta);  // waits for the step that is out
        return true;
    }
    raises_.push_back(PendingRaise{actorNumber, key, {delta}});
    SendNextRaise(raises_.back());
    return true;
}

// Sends the first waiting delta as a conditional change. With 5 in the cache and a delta of 3 it
// expects 5 and sets 8. If someone else made it 7 first, the step is refused, and the next call
// expects 7 and sets 10. The cache is not touched here; it changes when the service confirms.
void NetworkClient::SendNextRaise(PendingRaise& raise) {
    if (raise.deltas.empty() || raise.inFlight != 0) return;
    const NetPlayer* p = FindPlayer(raise.actor);
    if (p == nullptr) return;
    const Value* have = p->customProperties.Find(raise.key);
    // A value that is not an integer counts as 0 and is replaced; the step still expects
    // exactly what is there.
    const int32_t base = have != nullptr && have->is<int32_t>() ? *have->as<int32_t>() : 0;
    PropertyTable change, expected;
    change.Set(raise.key, Value(SaturatingAdd(base, raise.deltas.front())));
    // For a key that does not exist yet null is expected, which stands for absent, as in the
    // offline tests of the setters.
    expected.Set(raise.key, have != nullptr ? *have : Value());
    // Doubles as the mark that a step is out, with 0 for none. A repeated step gets a new number,
    // so answers can be told apart.
    raise.inFlight = nextRequestId_++;
    Queue(wire::SetPlayerProps{raise.actor, change, true, expected, raise.inFlight});
}

// Actor 0 means everyone and is used on leaving the room. Otherwise it clears what waits for one
// player who has left, whose answers would find no entry.
void NetworkClient::ForgetPendingOf(int actor) {
    std::erase_if(ownChanges_, [&](const OwnChange& c) { return actor == 0 || c.actor == actor; });
    std::erase_if(raises_, [&](const PendingRaise& r) { return actor == 0 || r.actor == actor; });
}

// --- requests -------------------------------------------------------------------------

bool NetworkClient::JoinLobby() {
    if (offline_) {
        state_ = ClientState::InLobby;
        Notify([](NetworkCallbacks& t) { t.OnJoinedLobby(); });
        return true;
    }
    // Asking again while in the lobby or on the way there succeeds without a second request or
    // callback.
    if (state_ == ClientState::InLobby || state_ == ClientState::JoiningLobby) return true;
    if (!RequireState("JoinLobby", state_ == ClientState::ConnectedToMaster)) return false;
    state_ = ClientState::JoiningLobby;
    Queue(wire::JoinLobby{});
    return true;
}

// Does not wait for an answer. A room list that is still under way finds another state and is
// ignored by OnRoomList, so the cleared table stays empty.
bool NetworkClient::LeaveLobby() {
    if (state_ != ClientState::InLobby && state_ != ClientState::JoiningLobby) return false;
    if (!offline_) Queue(wire::LeaveLobby{});
    state_ = ClientState::ConnectedToMaster;
    lobbyRooms_.clear();
    Notify([](NetworkCallbacks& t) { t.OnLeftLobby(); });
    return true;
}

// True means that the request is queued; the outcome comes later through OnJoined or OnOpFailed.
// Offline the room is entered before the call returns, callbacks included.
bool NetworkClient::CreateRoom(std::string name, const RoomOptions& options,
                               std::string_view joinSecret) {
    const bool ready = state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby;
    if (!RequireState("CreateRoom", ready)) return false;
    if (offline_) {
        EnterOfflineRoom(std::move(name), options, true);
        return true;
    }
    if (options.maxPlayers < 0 || options.maxPlayers > 255) {
        Log::Error("CreateRoom: maxPlayers {} is outside 0..255", options.maxPlayers);
        return false;
    }
    wire::CreateRoom m;
    m.name = std::move(name);
    m.maxPlayers = options.maxPlayers;
    m.flags =
        static_cast<uint8_t>((options.isOpen ? kOpen : 0) | (options.isVisible ? kVisible : 0) |
                             (options.cleanupCacheOnLeave ? kCleanup : 0) |
                             (options.publishUserId ? kPublishUserId : 0));
    m.emptyRoomTtl = options.emptyRoomTtl;
    m.props = options.customRoomProperties;
    m.lobbyKeys = options.customRoomPropertiesForLobby;
    m.joinSecret = std::string(joinSecret);
    Queue(m);
    // The secret is wiped from the message as soon as it is queued, so this copy does not linger
    // in freed memory. The caller's own buffer is not touched.
    WipeSecret(m.joinSecret);
    // Kept so that a failure leads back to where the client was: a create from the lobby that
    // fails ends in InLobby again. Has to be read before the next line overwrites it.
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    return true;
}

bool NetworkClient::JoinRoom(std::string name, std::string_view joinSecret) {
    const bool ready = state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby;
    if (!RequireState("JoinRoom", ready)) return false;
    if (offline_) {
        // Offline any name will do. The room counts as joined, not created, so OnCreatedRoom does
        // not run.
        EnterOfflineRoom(std::move(name), RoomOptions{}, false);
        return true;
    }
    wire::JoinRoom m{std::move(name), std::string(joinSecret)};
    Queue(m);
    WipeSecret(m.joinSecret);
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    return true;
}

bool NetworkClient::JoinRandomRoom(const PropertyTable& expected, int expectedMaxPlayers) {
    const bool ready = state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby;
    if (!RequireState("JoinRandomRoom", ready)) return false;
    if (offline_) {
        // The expected properties and player limit play no part offline, where there is nothing to
        // choose from.
        EnterOfflineRoom("offline room", RoomOptions{}, false);
        return true;
    }
    Queue(wire::JoinRandom{expected, expectedMaxPlayers});
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    return true;
}

bool NetworkClient::LeaveRoom() {
    if (!room_) {
        Log::Warning("LeaveRoom: not in a room");
        return false;
    }
    // Everything of the room is taken down here at once, before the service has answered. Online
    // the client then waits in Leaving; offline it goes straight back and reports it.
    LeaveRoomLocally();
    if (offline_) {
        state_ = ClientState::ConnectedToMaster;
        Notify([](NetworkCallbacks& t) { t.OnLeftRoom(); });
        // OnLeftRoom may have entered another room or the lobby already, and then the notice would
        // be out of date.
        if (state_ == ClientState::ConnectedToMaster) {
            Notify([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
        }
        return true;
    }
    Queue(wire::LeaveRoom{});
    state_ = ClientState::Leaving;
    return true;
}

// Takes down all that belongs to the room without running callbacks, which is left to the caller.
// Other clients get no destroy messages for the objects.
void NetworkClient::LeaveRoomLocally() {
    ForgetPendingOf(0);
    DestroyAllNetworkedObjects();
    room_.reset();
    localActor_ = 0;
    OwnershipMayHaveChanged();
    // Anything still queued for the old room is dropped with it.
    unreliableOut_.clear();
    // Tells a stream message that is being read that its room is gone; OnStreamEvent compares this
    // number after each state.
    ++epoch_;
}

// Does without a service what OnJoined does with one: the only player is actor 1, local and master
// at once, and callbacks run after all fields are set. An empty name is replaced by a fixed one.
void NetworkClient::EnterOfflineRoom(std::string name, const RoomOptions& options, bool created) {
    NetRoom room;
    room.name_ = name.empty() ? "offline room" : std::move(name);
    room.maxPlayers_ = options.maxPlayers;
    room.isOpen_ = options.isOpen;
    room.isVisible_ = options.isVisible;
    room.offline_ = true;
    room.cleanupCacheOnLeave_ = options.cleanupCacheOnLeave;
    room.props_ = options.customRoomProperties;
    room.lobbyKeys_ = options.customRoomPropertiesForLobby;
    room.masterActor_ = 1;
    NetPlayer me;
    me.actorNumber = 1;
    me.nickName = nickName_;
    me.userId = userId_;
    me.isLocal = true;
    me.isMasterClient = true;
    room.players_[1] = std::move(me);
    room_ = std::move(room);
    localActor_ = 1;
    OwnershipMayHaveChanged();
    nextViewSerial_ = 1;
    state_ = ClientState::Joined;
    if (created) Notify([](NetworkCallbacks& t) { t.OnCreatedRoom(); });
    if (room_) Notify([](NetworkCallbacks& t) { t.OnJoinedRoom(); });
}

bool NetworkClient::SetRoomProperties(const PropertyTable& props, const PropertyTable* expected) {
    if (!room_) {
        Log::Error("SetRoomProperties: not in a room");
        return false;
    }
    if (offline_) {
        // All expected values are tested before anything is applied, so a change is made as a
        // whole or not at all. A null expectation demands that the key is absent; any other must
        // equal the present value.
        for (const auto& [key, want] : expected ? *expected : PropertyTable{}) {
            const Value* have = room_->props_.Find(key);
            if (want.isNull() ? have != nullptr : (have == nullptr || !(*have == want))) {
                Log::Warning("Room properties not changed: the expected values differ");
                return false;
            }
        }
        ApplyProperties(room_->props_, props);
        Notify([&](NetworkCallbacks& t) { t.OnRoomPropertiesUpdate(props); });
        return true;
    }
    // An unconditional change shows in the cache at once. A conditional one may be refused, so the
    // cache waits for the service.
    if (expected == nullptr) ApplyProperties(room_->props_, props);
    Queue(wire::SetRoomProps{props, expected != nullptr, expected ? *expected : PropertyTable{}});
    return true;
}

// True means that the change was sent, not accepted. Whether this client may change that player is
// decided by the service, whose refusal arrives in OnPlayerPropsRefused.
bool NetworkClient::SetPlayerProperties(int actorNumber, const PropertyTable& props,
                                        const PropertyTable* expected) {
    NetPlayer* p = FindPlayer(actorNumber);
    if (p == nullptr) {
        Log::Error("SetPlayerProperties: player #{} is not in the room", actorNumber);
        return false;
    }
    if (offline_) {
        for (const auto& [key, want] : expected ? *expected : PropertyTable{}) {
            const Value* have = p->customProperties.Find(key);
            if (want.isNull() ? have != nullptr : (have == nullptr || !(*have == want))) {
                Log::Warning("Player properties not changed: the expected values differ");
                return false;
            }
        }
        ApplyProperties(p->customProperties, props);
        const NetPlayer copy = *p;
        Notify([&](NetworkCallbacks& t) { t.OnPlayerPropertiesUpdate(copy, props); });
        return true;
    }
    const int32_t requestId = nextRequestId_++;
    if (expected == nullptr) {
        ApplyProperties(p->customProperties, props);
        // Notes for each key the newest request that changed it, one record per player and key.
        // OnPlayerPropsChanged uses it to keep older answers from overwriting a newer value.
        // Conditional changes need no record, since they leave the cache alone.
        for (const auto& [key, value] : props) {
            auto own = std::find_if(
                ownChanges_.begin(), ownChanges_.end(),
                [&](const OwnChange& c) { return c.actor == actorNumber && c.key == key; });
            if (own != ownChanges_.end()) {
                own->requestId = requestId;
            } else {
                ownChanges_.push_back(OwnChange{actorNumber, key, requestId});
            }
        }
    }
    Queue(wire::SetPlayerProps{actorNumber, props, expected != nullptr,
                               expected ? *expected : PropertyTable{}, requestId});
    return true;
}

bool NetworkClient::SetLocalPlayerProperties(const PropertyTable& props,
                                             const PropertyTable* expected) {
    // Outside a room localActor_ is 0, and the error of SetPlayerProperties would speak of a
    // player #0.
    if (!room_) {
        Log::Error("SetLocalPlayerProperties: not in a room");
        return false;
    }
    return SetPlayerProperties(localActor_, props, expected);
}

// Changes the cache only: nothing is sent, no callback runs and no record is made in ownChanges_,
// so a later value from the service can replace this one.
void NetworkClient::SetLocalPlayerPropertyLocally(const Value& key, Value value) {
    if (NetPlayer* me = FindPlayer(localActor_)) {
        if (value.isNull()) {
            me->customProperties.Erase(key);
        } else {
            me->customProperties.Set(key, std::move(value));
        }
    }
}

bool NetworkClient::SetRoomOpen(bool open) {
    if (!room_) return false;
    room_->isOpen_ = open;
    // The first byte names the bit to change and the second gives its new value: opening sends 1
    // and 1, closing 1 and 0. The other flags are thus left alone.
    if (!offline_) Queue(wire::SetRoomFlags{kOpen, static_cast<uint8_t>(open ? kOpen : 0)});
    return true;
}

bool NetworkClient::SetRoomVisible(bool visible) {
    if (!room_) return false;
    room_->isVisible_ = visible;
    if (!offline_) {
        Queue(wire::SetRoomFlags{kVisible, static_cast<uint8_t>(visible ? kVisible : 0)});
    }
    return true;
}

// --- level loading --------------------------------------------------------------------

void NetworkClient::LoadLevel(const std::string& sceneName) {
    // The scene is loaded here for any caller, but only the master client of an online room passes
    // it on to the others.
    device().scenes().LoadScene(sceneName);
    if (automaticallySyncScene && room_ && !offline_ && isMasterClient()) {
        Queue(wire::LoadLevel{sceneName});
    }
}

void NetworkClient::SyncLevel(const std::string& level) {
    if (!automaticallySyncScene || level.empty()) return;
    // Nothing to do if the scene is already there. While another load is running, the active scene
    // may be about to go, so its name proves nothing and the level is requested anyway.
    if (device().scenes().activeScene().name == level && !device().scenes().loading()) return;
    device().scenes().LoadScene(level);
}

}  // namespace pinehunt

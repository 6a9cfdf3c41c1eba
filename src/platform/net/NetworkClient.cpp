/*
 * Runs one device's connection to the room service: connecting and disconnecting, the receive and
 * send of a frame, and the decoding of service messages into handlers and callbacks. OnFrameBegin
 * takes packets into incoming_, and DeliverPending cuts them into messages that MessageTable
 * routes to a handler by kind. Outgoing messages gather in reliableOut_ and unreliableOut_ until
 * OnFrameEnd sends them at the send rate. state_ decides which operations and answers are
 * accepted, while offline_ bypasses the connection. Online teardown goes through CloseConnection
 * and DropIncoming, which advances epoch_ so that a delivery in progress notices and stops.
 */
#include "platform/net/NetworkClient.h"

#include <algorithm>
#include <array>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RoomService.h"
#include "platform/net/TransportInProcess.h"

namespace pinehunt {

using wire::MsgKind;

namespace {
// Each answer counts as hearing from the service, so pinging every second keeps a quiet link well
// below the client timeout.
constexpr double kPingInterval = 1.0;
// Seconds without hearing from the service before the client gives up.
constexpr double kClientTimeout = 10.0;
}  // namespace

NetworkClient::~NetworkClient() {
    if (conn_) conn_->Close();
}

// With a null service there is no transport, and the next connect ends in ExceptionOnConnect. A
// connection that is already open is left as it is.
void NetworkClient::SetRoomService(RoomService* service) {
    transport_ = service != nullptr ? std::make_shared<InProcessTransport>(*service) : nullptr;
}

NetworkClient& NetworkClient::Current() {
    return Of(Device::current());
}
NetworkClient& NetworkClient::Of(Device& device) {
    NetworkClient& client = device.Service<NetworkClient>();
    // Set on every lookup because localTime() and the other members reach the engine through
    // device_.
    client.device_ = &device;
    return client;
}

double NetworkClient::localTime() const {
    return device().time().unscaledTime;
}

void NetworkClient::AddCallbackTarget(NetworkCallbacks& target) {
    // A target registered twice would hear each event twice, so a repeated registration changes
    // nothing.
    if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end()) {
        targets_.push_back(&target);
    }
}

void NetworkClient::RemoveCallbackTarget(NetworkCallbacks& target) {
    std::erase(targets_, &target);
}

// True also while a request is out (Joining, Leaving, JoiningLobby); isConnectedAndReady() leaves
// those states out.
bool NetworkClient::isConnected() const {
    if (offline_) return true;
    return state_ != ClientState::Disconnected && state_ != ClientState::Connecting &&
           state_ != ClientState::Disconnecting;
}

bool NetworkClient::isConnectedAndReady() const {
    if (offline_) return true;
    return state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby ||
           state_ == ClientState::Joined;
}

std::string NetworkClient::bestRegionSummaryInPreferences() const {
    return device().prefs().GetString(kBestRegionSummaryKey, "");
}

double NetworkClient::serverTime() const {
    // Extrapolates from the last base: with a base of 500 heard at local time 100, local time 103
    // gives 503.
    return serverTimeBase_ + (localTime() - serverTimeHeardAt_);
}

// Logs a refused operation and hands the condition back, so a caller can test and return in one
// statement.
bool NetworkClient::RequireState(const char* operation, bool ok) const {
    if (!ok) {
        Log::Error("{} is not possible now: the client is {}", operation, ClientStateName(state_));
    }
    return ok;
}

// --- connection -----------------------------------------------------------------------

bool NetworkClient::ConnectUsingSettings() {
    return BeginConnect(settings_.fixedRegion);
}

bool NetworkClient::ConnectToRegion(std::string_view regionCode) {
    return BeginConnect(std::string(regionCode));
}

// True means the outcome arrives later through callbacks, even when no connection could be made.
// False means the request was refused and no callback follows.
bool NetworkClient::BeginConnect(std::string region) {
    if (offline_) {
        Log::Warning("Connect ignored: the client is in offline mode");
        return false;
    }
    if (!RequireState("Connect", state_ == ClientState::Disconnected)) return false;
    state_ = ClientState::Connecting;
    conn_ = transport_ != nullptr ? transport_->Connect() : nullptr;
    if (!conn_) {
        // The failure is only noted here; the next OnFrameBegin reports it, so the caller never
        // gets OnDisconnected from inside its own connect call.
        pendingDisconnect_ = DisconnectCause::ExceptionOnConnect;
        return true;
    }
    conn_->SetConditions(linkConditions_);
    region_.clear();
    reliableOut_.clear();
    unreliableOut_.clear();
    DropIncoming();
    bytesReceived_ = 0;
    // Both clocks restart with the connection. A time left from an earlier one could trip the
    // client timeout in the first frame.
    lastReceivedAt_ = localTime();
    lastPingAt_ = localTime();
    // Zero makes the first regular send after the welcome due at once.
    nextSendAt_ = 0;
    // The queues were emptied above, so the handshake is the first message the service gets on
    // this connection.
    Queue(
        wire::Hello{settings_.appId, settings_.appVersion, std::move(region), nickName_, userId_});
    return true;
}

// Offline, the callback runs inside this call. Online, the room and link are given up now, but
// OnDisconnected waits for the next OnFrameBegin, and a new connect is refused until then.
void NetworkClient::Disconnect() {
    if (offline_) {
        if (room_) LeaveRoomLocally();
        offline_ = false;
        OwnershipMayHaveChanged();
        state_ = ClientState::Disconnected;
        Notify([](NetworkCallbacks& t) {
            t.OnDisconnected(DisconnectCause::DisconnectByClientLogic);
        });
        return;
    }
    if (state_ == ClientState::Disconnected || state_ == ClientState::Disconnecting) return;
    if (room_) LeaveRoomLocally();
    CloseConnection();
    state_ = ClientState::Disconnecting;
    pendingDisconnect_ = DisconnectCause::DisconnectByClientLogic;
}

void NetworkClient::CloseConnection() {
    if (conn_) {
        // Read the total before conn_ is reset; bytesSent() returns this saved value while there
        // is no connection.
        bytesSentBefore_ = bytesSent();
        conn_->Close();
        conn_.reset();
    }
    reliableOut_.clear();
    unreliableOut_.clear();
    DropIncoming();
}

void NetworkClient::DropIncoming() {
    // A message being delivered still reads its packet: free the packets only when no
    // delivery is running.
    incomingFront_ = incoming_.size();
    incomingOffset_ = 0;
    // DeliverPending compares epoch_ before and after each handler and stops when it differs.
    ++epoch_;
    if (!delivering_) {
        RecycleIncoming();
        incomingFront_ = 0;
    }
}

// Empties the packets but keeps their buffers for ReceivePackets to fill again, which saves
// allocations.
void NetworkClient::RecycleIncoming() {
    for (Bytes& packet : incoming_) {
        packet.clear();
        spareIncoming_.push_back(std::move(packet));
    }
    incoming_.clear();
}

void NetworkClient::FinishDisconnect(DisconnectCause cause) {
    // A connection lost while in a room takes the room with it: the game hears that it
    // left the room (a match returns to the menu) before it hears the disconnection. A
    // client that disconnects on purpose has already given the room up.
    const bool roomLost = room_.has_value() && cause != DisconnectCause::DisconnectByClientLogic;
    if (room_) LeaveRoomLocally();
    CloseConnection();
    region_.clear();
    lobbyRooms_.clear();
    state_ = ClientState::Disconnected;
    // Cleared before the callbacks run: OnDisconnected may connect again, and that attempt can set
    // a new pending cause which must survive.
    pendingDisconnect_.reset();
    lastDisconnect_ = cause;
    Log::Info("Disconnected: {}", DisconnectCauseName(cause));
    if (roomLost) Notify([](NetworkCallbacks& t) { t.OnLeftRoom(); });
    Notify([cause](NetworkCallbacks& t) { t.OnDisconnected(cause); });
}

// The local player's cached entry changes at once, without waiting for the service. With no
// connection the name is just stored, and the next handshake carries it.
void NetworkClient::SetNickName(std::string name) {
    nickName_ = std::move(name);
    if (room_) {
        if (NetPlayer* me = FindPlayer(localActor_)) me->nickName = nickName_;
    }
    // While connecting the handshake is already queued ahead of it, so the service hears
    // the new name right after the old one.
    if (!offline_ && conn_) Queue(wire::SetNickName{nickName_});
}

// Turning it on needs the Disconnected state, so it is also refused while a disconnect is still
// finishing. OnConnectedToMaster then runs inside this call.
bool NetworkClient::SetOfflineMode(bool offline) {
    if (offline == offline_) return true;
    if (offline) {
        if (state_ != ClientState::Disconnected) {
            Log::Error("Offline mode can't be turned on while connected; disconnect first");
            return false;
        }
        offline_ = true;
        OwnershipMayHaveChanged();
        state_ = ClientState::ConnectedToMaster;
        Notify([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
        return true;
    }
    // Leaving offline mode is quiet: nothing was connected, so nothing is reported lost.
    if (room_) LeaveRoomLocally();
    offline_ = false;
    OwnershipMayHaveChanged();
    state_ = ClientState::Disconnected;
    return true;
}

void NetworkClient::SetSendRate(int perSecond) {
    // At least 1, because OnFrameEnd divides by the rates. Lowering the send rate pulls the
    // serialization rate down too: from 20 and 15, setting 10 leaves both at 10.
    sendRate_ = std::max(1, perSecond);
    if (serializationRate_ > sendRate_) serializationRate_ = sendRate_;
}

void NetworkClient::SetSerializationRate(int perSecond) {
    int rate = std::max(1, perSecond);
    // States written faster than they are sent would only pile up in the queue. To raise both
    // rates, raise the send rate first, or this cap applies.
    if (rate > sendRate_) {
        Log::Warning("Serialization rate {} capped at the send rate {}", rate, sendRate_);
        rate = sendRate_;
    }
    serializationRate_ = rate;
}

void NetworkClient::SetLinkConditions(const LinkConditions& conditions) {
    // Kept for later connections as well; BeginConnect applies them to each new link.
    linkConditions_ = conditions;
    if (conn_) conn_->SetConditions(conditions);
}

uint64_t NetworkClient::bytesSent() const {
    return conn_ ? conn_->bytesSent() : bytesSentBefore_;
}

// --- frame hooks ----------------------------------------------------------------------

void NetworkClient::OnFrameBegin() {
    // Redirects are counted per join attempt, so the count starts over once no join is out.
    if (state_ != ClientState::Joining) redirects_ = 0;
    // A disconnect noted since the last frame is finished first, and nothing else is received in
    // this frame.
    if (pendingDisconnect_) {
        FinishDisconnect(*pendingDisconnect_);
        return;
    }
    if (!conn_) return;
    ReceivePackets();
    DeliverMessages();
    // A closed link is reported only after the messages that arrived before it are delivered.
    // While delivery is paused or a scene loads, the report waits too.
    if (conn_ && conn_->closed() && incomingFront_ >= incoming_.size()) {
        FinishDisconnect(*conn_->closed());
        return;
    }
    // ReceivePackets has already refreshed lastReceivedAt_ in this frame, so packets that waited
    // out a long frame count before the timeout is judged.
    if (conn_ && localTime() - lastReceivedAt_ > kClientTimeout) {
        FinishDisconnect(DisconnectCause::ClientTimeout);
    }
}

void NetworkClient::ReceivePackets() {
    if (incomingFront_ > 0 && incomingFront_ >= incoming_.size()) {
        RecycleIncoming();
        incomingFront_ = 0;
    }
    conn_->Pump();
    for (;;) {
        // A spare buffer goes to the link in exchange for the packet.
        Bytes packet;
        if (!spareIncoming_.empty()) {
            packet = std::move(spareIncoming_.back());
            spareIncoming_.pop_back();
        }
        if (!conn_->Receive(packet)) {
            // Nothing was received, so the borrowed buffer goes back; one without storage isn't
            // worth keeping.
            if (packet.capacity() > 0) spareIncoming_.push_back(std::move(packet));
            break;
        }
        bytesReceived_ += packet.size();
        // The time of receipt counts, not of delivery, so a paused message queue doesn't cause a
        // timeout.
        lastReceivedAt_ = localTime();
        incoming_.push_back(std::move(packet));
    }
}

void NetworkClient::DeliverMessages() {
    // While this is set, DropIncoming leaves the packets allocated, since the running handler may
    // still read from one.
    delivering_ = true;
    DeliverPending();
    delivering_ = false;
    // If delivery paused midway, the packets and the read position stay, and the next frame
    // continues with the following message.
    if (incomingFront_ >= incoming_.size()) {
        RecycleIncoming();
        incomingFront_ = 0;
        incomingOffset_ = 0;
    }
}

void NetworkClient::DeliverPending() {
    while (incomingFront_ < incoming_.size()) {
        // Checked before each message, so one that starts a scene load or stops the queue holds
        // back those behind it. They are delivered in order later.
        if (!messageQueueRunning || device().scenes().loading()) return;
        const Bytes& packet = incoming_[incomingFront_];
        if (incomingOffset_ >= packet.size()) {
            ++incomingFront_;
            incomingOffset_ = 0;
            continue;
        }
        ByteReader r(packet.data() + incomingOffset_, packet.size() - incomingOffset_);
        uint32_t length = 0;
        ByteReader body;
        // Each message is a length followed by that many bytes, the first being its kind, so a
        // length of 0 is malformed. Without a usable length the start of the next message is
        // unknown, and the rest of the packet has to go.
        if (!r.VarU32(length) || length == 0 || length > kMaxMessageSize || !r.Sub(length, body)) {
            Log::Warning("Dropped the rest of a malformed packet from the service ({})",
                         CodecErrorText(r.ok() ? CodecError::TooLong : r.error()));
            ++incomingFront_;
            incomingOffset_ = 0;
            continue;
        }
        // Advance before the handler runs: it may call DropIncoming, which resets the offset, and
        // a later write here would undo that.
        incomingOffset_ = static_cast<size_t>(r.position() - packet.data());
        uint8_t kind = 0;
        body.U8(kind);
        // View states and pongs are left out of the event count.
        if (kind != static_cast<uint8_t>(MsgKind::StreamEvent) &&
            kind != static_cast<uint8_t>(MsgKind::Pong)) {
            ++eventsReceived_;
        }
        const uint64_t epoch = epoch_;
        if (!DeliverOne(static_cast<MsgKind>(kind), body)) {
            Log::Warning("Dropped a malformed message {} from the service ({})", kind,
                         CodecErrorText(body.error()));
        }
        if (epoch != epoch_) return;  // the connection or room changed under the message
    }
}

// --- the message table ------------------------------------------------------------------

// Reads a message whole (a malformed one is not handled at all), then runs its handler.
// Room events only mean something while in the room they belong to: outside one they are
// read and dropped.
template <typename M, auto Handle, bool RoomEvent>
bool NetworkClient::Deliver(NetworkClient& client, ByteReader& body) {
    M message;
    if (!wire::ReadBody(body, message)) return false;
    // Returning true keeps a room event that arrives after leaving from being logged as malformed.
    if (RoomEvent && !client.room_.has_value()) return true;
    (client.*Handle)(message);
    return true;
}

// One handler per kind of message from the service, indexed by kind.
struct NetworkClient::MessageTable {
    using Handler = bool (*)(NetworkClient&, ByteReader&);
    static constexpr size_t kFirst = static_cast<size_t>(MsgKind::Welcome);
    std::array<Handler, 32> handlers{};

    template <typename M, auto Handle, bool RoomEvent = false>
    constexpr void Add() {
        // The slot is the kind minus kFirst. DeliverOne builds the table at compile time, so a
        // kind that falls outside the 32 slots fails the build instead of writing out of bounds.
        handlers[static_cast<size_t>(M::kKind) - kFirst] = &Deliver<M, Handle, RoomEvent>;
    }
    Handler Find(MsgKind kind) const {
        const size_t k = static_cast<size_t>(kind);
        // Gives nullptr both for a kind outside the table and for a slot no message was added to.
        return k >= kFirst && k - kFirst < handlers.size() ? handlers[k - kFirst] : nullptr;
    }

    static constexpr MessageTable Make() {
        using C = NetworkClient;
        // Handlers added with kRoom may use room_ unchecked, as OnRoomFlagsChanged does. A new
        // handler that touches room_ needs this flag or its own check.
        constexpr bool kRoom = true;
        MessageTable t;
        t.Add<wire::Welcome, &C::OnWelcome>();
        t.Add<wire::Disconnect, &C::OnDisconnectMessage>();
        t.Add<wire::Redirect, &C::OnRedirect>();
        t.Add<wire::OpFailed, &C::OnOpFailed>();
        t.Add<wire::LobbyJoined, &C::OnLobbyJoined>();
        t.Add<wire::RoomList, &C::OnRoomList>();
        t.Add<wire::Joined, &C::OnJoined>();
        t.Add<wire::PlayerJoined, &C::OnPlayerJoined, kRoom>();
        t.Add<wire::PlayerLeft, &C::OnPlayerLeft, kRoom>();
        t.Add<wire::RoomPropsChanged, &C::OnRoomPropsChanged, kRoom>();
        t.Add<wire::PlayerPropsChanged, &C::OnPlayerPropsChanged, kRoom>();
        t.Add<wire::PlayerPropsRefused, &C::OnPlayerPropsRefused, kRoom>();
        t.Add<wire::RaiseAsked, &C::OnRaiseAsked, kRoom>();
        t.Add<wire::RoomFlagsChanged, &C::OnRoomFlagsChanged, kRoom>();
        t.Add<wire::NickChanged, &C::OnNickChanged, kRoom>();
        t.Add<wire::RpcEvent, &C::OnRpcEvent, kRoom>();
        t.Add<wire::InstantiateEvent, &C::OnInstantiateEvent, kRoom>();
        t.Add<wire::DestroyEvent, &C::OnDestroyEvent, kRoom>();
        t.Add<wire::StreamEvent, &C::OnStreamEvent, kRoom>();
        t.Add<wire::LevelChanged, &C::OnLevelChanged, kRoom>();
        t.Add<wire::LeftRoom, &C::OnLeftRoomMessage>();
        t.Add<wire::Pong, &C::OnPong>();
        return t;
    }
};

bool NetworkClient::DeliverOne(MsgKind kind, ByteReader& body) {
    static constexpr MessageTable kTable = MessageTable::Make();
    const MessageTable::Handler deliver = kTable.Find(kind);
    if (deliver == nullptr) {
        // Marks the reader failed so that the caller's warning can name the reason.
        body.Fail(CodecError::BadKind);
        return false;
    }
    return deliver(*this, body);
}

// --- small handlers ---------------------------------------------------------------------

void NetworkClient::OnDisconnectMessage(const wire::Disconnect& m) {
    // The cause arrives as a plain byte. One beyond the last enumerator, 9, is reported as
    // DisconnectByServerLogic; 12, for example, would have no name.
    const auto cause = m.cause <= static_cast<uint8_t>(DisconnectCause::InvalidAuthentication)
                           ? static_cast<DisconnectCause>(m.cause)
                           : DisconnectCause::DisconnectByServerLogic;
    FinishDisconnect(cause);
}

void NetworkClient::OnLobbyJoined(const wire::LobbyJoined&) {
    // An answer that comes after the client has moved on, say to Joining, must not pull the state
    // back to the lobby.
    if (state_ != ClientState::JoiningLobby && state_ != ClientState::InLobby) return;
    state_ = ClientState::InLobby;
    lobbyRooms_.clear();
    Notify([](NetworkCallbacks& t) { t.OnJoinedLobby(); });
}

void NetworkClient::OnRoomFlagsChanged(const wire::RoomFlagsChanged& m) {
    // Bit 0 is open and bit 1 is visible: flags of 2 mean a closed room that is still listed. No
    // callback reports the change.
    room_->isOpen_ = (m.flags & 1) != 0;
    room_->isVisible_ = (m.flags & 2) != 0;
}

void NetworkClient::OnNickChanged(const wire::NickChanged& m) {
    if (NetPlayer* p = FindPlayer(m.actor)) p->nickName = m.nickName;
}

void NetworkClient::OnLevelChanged(const wire::LevelChanged& m) {
    SyncLevel(m.level);
}

void NetworkClient::OnLeftRoomMessage(const wire::LeftRoom&) {
    // Only the answer to a pending leave request counts.
    if (state_ != ClientState::Leaving) return;
    state_ = ClientState::ConnectedToMaster;
    Notify([](NetworkCallbacks& t) { t.OnLeftRoom(); });
    // OnLeftRoom may already have started something else, such as joining a lobby or
    // disconnecting. OnConnectedToMaster is reported only if the state still holds.
    if (state_ == ClientState::ConnectedToMaster) {
        Notify([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
    }
}

void NetworkClient::OnPong(const wire::Pong& m) {
    // The ping carried local time as a float, which can round up past the present, so a negative
    // round trip is clamped to 0.
    const double rtt = std::max(0.0, localTime() - static_cast<double>(m.clientTime));
    pingMs_ = static_cast<int>(std::min(rtt * 1000.0, 1e6));
    // Assumes the answer took half the round trip: sent at 100.00 and heard at 100.08, the ping is
    // about 80 ms and 0.04 s is added to the service's time. The cap above keeps the conversion to
    // int in range.
    serverTimeBase_ = m.serverTime + rtt / 2;
    serverTimeHeardAt_ = localTime();
}

void NetworkClient::OnFrameEnd() {
    if (offline_ || !conn_ || state_ == ClientState::Connecting) {
        // The handshake goes out at once; nothing else is sent before the welcome.
        if (conn_ && state_ == ClientState::Connecting) SendQueued();
        return;
    }
    const double now = localTime();
    // The small tolerance keeps rounding from pushing a step that is due now into the next frame.
    // States are written before the send below, so they can leave in the same frame.
    if (room_ && now + 1e-9 >= nextSerializeAt_) {
        nextSerializeAt_ = std::max(nextSerializeAt_ + 1.0 / serializationRate_, now);
        WriteStreams();
    }
    KeepAlive();
    if (now + 1e-9 >= nextSendAt_) {
        // Counting from the due time keeps the average rate: at 20 per second, a send due at 10.00
        // but made at 10.01 sets the next to 10.05. After a long stall, now wins, so missed sends
        // aren't made up in a burst.
        nextSendAt_ = std::max(nextSendAt_ + 1.0 / sendRate_, now);
        SendQueued();
    }
}

// Only queues the ping; it leaves with the next send, so the measured round trip includes that
// wait.
void NetworkClient::KeepAlive() {
    const double now = localTime();
    if (now - lastPingAt_ >= kPingInterval) {
        lastPingAt_ = now;
        Queue(wire::Ping{static_cast<float>(now)});
    }
}

// Messages queued since the last send leave together, as at most one reliable and one unreliable
// send, reliable first.
void NetworkClient::SendQueued() {
    if (!conn_) return;
    if (!reliableOut_.empty()) {
        conn_->Send(reliableOut_, true);
        reliableOut_.clear();
    }
    if (!unreliableOut_.empty()) {
        conn_->Send(unreliableOut_, false);
        unreliableOut_.clear();
    }
    conn_->Pump();
}

Bytes& NetworkClient::AcquireArgBuffer() {
    // One buffer per nesting depth: the outermost user gets buffer 0, a call made while that one
    // is in use gets buffer 1. This only raises argDepth_; a buffer can be handed out again once
    // the depth is lowered. It is not cleared here.
    if (argDepth_ >= argBuffers_.size()) argBuffers_.emplace_back();
    return argBuffers_[argDepth_++];
}

// --- names ----------------------------------------------------------------------------

const char* ClientStateName(ClientState state) {
    // The texts complete RequireState's message, "the client is ...", so keep them readable in
    // that sentence.
    switch (state) {
        case ClientState::Disconnected:
            return "disconnected";
        case ClientState::Connecting:
            return "connecting";
        case ClientState::ConnectedToMaster:
            return "connected to the master server";
        case ClientState::JoiningLobby:
            return "joining the lobby";
        case ClientState::InLobby:
            return "in the lobby";
        case ClientState::Joining:
            return "joining a room";
        case ClientState::Joined:
            return "in a room";
        case ClientState::Leaving:
            return "leaving a room";
        case ClientState::Disconnecting:
            return "disconnecting";
    }
    // Reached only by a value outside the enumeration, as a cast can produce.
    return "unknown";
}

const char* DisconnectCauseName(DisconnectCause cause) {
    // Returns the enumerator's own spelling, which FinishDisconnect writes to the log.
    switch (cause) {
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::ExceptionOnConnect:
            return "ExceptionOnConnect";
        case DisconnectCause::Exception:
            return "Exception";
        case DisconnectCause::ServerTimeout:
            return "ServerTimeout";
        case DisconnectCause::ClientTimeout:
            return "ClientTimeout";
        case DisconnectCause::DisconnectByServerLogic:
            return "DisconnectByServerLogic";
        case DisconnectCause::InvalidRegion:
            return "InvalidRegion";
        case DisconnectCause::OperationNotAllowedInCurrentState:
            return "OperationNotAllowedInCurrentState";
        case DisconnectCause::DisconnectByClientLogic:
            return "DisconnectByClientLogic";
        case DisconnectCause::InvalidAuthentication:
            return "InvalidAuthentication";
    }
    return "Unknown";
}

const char* RpcTargetName(RpcTarget target) {
    // A new target needs a case here as well as a higher kRpcTargetCount.
    switch (target) {
        case RpcTarget::All:
            return "All";
        case RpcTarget::Others:
            return "Others";
        case RpcTarget::MasterClient:
            return "MasterClient";
        case RpcTarget::AllBuffered:
            return "AllBuffered";
        case RpcTarget::OthersBuffered:
            return "OthersBuffered";
        case RpcTarget::Player:
            return "Player";
    }
    return "Unknown";
}

}  // namespace pinehunt

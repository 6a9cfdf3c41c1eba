#pragma once
// The messages between a client and the room service. A packet is a run of messages, each
// framed as [varint length][kind byte][fields]; the fields of each message are listed once,
// in its Fields() function, which both the encoder and the decoder walk. A message that
// does not decode (bad framing, unknown kind, a field out of range, bytes left over) is
// rejected as a whole; the receiver logs and drops it and goes on with the next one.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Codec.h"
#include "platform/net/NetTypes.h"

namespace pinehunt::wire {

enum class MsgKind : uint8_t {
    // client -> service
    Hello = 1,
    JoinLobby,
    LeaveLobby,
    CreateRoom,
    JoinRoom,
    JoinRandom,
    LeaveRoom,
    SetRoomProps,
    SetPlayerProps,
    SetRoomFlags,
    SetNickName,
    Rpc,
    Instantiate,
    Destroy,
    StreamBatch,
    LoadLevel,
    Ping,
    AskRaise,
    // service -> client
    Welcome = 64,
    Disconnect,
    OpFailed,
    LobbyJoined,
    RoomList,
    Joined,
    PlayerJoined,
    PlayerLeft,
    RoomPropsChanged,
    PlayerPropsChanged,
    RoomFlagsChanged,
    NickChanged,
    RpcEvent,
    InstantiateEvent,
    DestroyEvent,
    StreamEvent,
    LevelChanged,
    LeftRoom,
    Pong,
    PlayerPropsRefused,
    RaiseAsked,
    // A server of a shared lobby sends the client to the one that holds its room.
    Redirect = 95,  // the last of the table's kinds, apart from those that come next
};

// Bytes inside a message that the reader does not copy (valid while the packet lives).
struct BlobRef {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Operations that can fail with a code.
enum class Operation : uint8_t {
    CreateRoom = 0,
    JoinRoom,
    JoinRandom,
    SetProperties,
    RemoteCall,  // a call refused (too large, buffer full)
    Create,      // a networked creation refused
    RoomFlags,   // closing or hiding refused (not the master)
};

struct PlayerWire {
    int32_t actor = 0;
    std::string nickName;
    std::string userId;
    PropertyTable props;
    template <typename Io>
    bool Fields(Io& io) {
        return io(actor) && io(nickName) && io(userId) && io(props);
    }
};

struct RoomInfoWire {
    std::string name;
    int32_t playerCount = 0;
    int32_t maxPlayers = 0;
    uint8_t flags = 0;  // 1 open, 2 visible, 4 removed, 8 requires secret
    PropertyTable props;
    template <typename Io>
    bool Fields(Io& io) {
        return io(name) && io(playerCount) && io(maxPlayers) && io(flags) && io(props);
    }
};

// --- client -> service -------------------------------------------------------------------

struct Hello {
    static constexpr MsgKind kKind = MsgKind::Hello;
    std::string appId, appVersion, region, nickName, userId;
    template <typename Io>
    bool Fields(Io& io) {
        return io(appId) && io(appVersion) && io(region) && io(nickName) && io(userId);
    }
};
struct JoinLobby {
    static constexpr MsgKind kKind = MsgKind::JoinLobby;
    template <typename Io>
    bool Fields(Io&) {
        return true;
    }
};
struct LeaveLobby {
    static constexpr MsgKind kKind = MsgKind::LeaveLobby;
    template <typename Io>
    bool Fields(Io&) {
        return true;
    }
};
struct CreateRoom {
    static constexpr MsgKind kKind = MsgKind::CreateRoom;
    std::string name;
    int32_t maxPlayers = 0;
    uint8_t flags = 3;  // 1 open, 2 visible, 4 cleanup on leave, 8 publish user ids
    float emptyRoomTtl = 0;
    PropertyTable props;
    ValueArray lobbyKeys;
    std::string joinSecret;  // empty: none; never logged
    template <typename Io>
    bool Fields(Io& io) {
        return io(name) && io(maxPlayers) && io(flags) && io(emptyRoomTtl) && io(props) &&
               io(lobbyKeys) && io(joinSecret);
    }
};
struct JoinRoom {
    static constexpr MsgKind kKind = MsgKind::JoinRoom;
    std::string name;
    std::string joinSecret;  // never logged
    template <typename Io>
    bool Fields(Io& io) {
        return io(name) && io(joinSecret);
    }
};
struct JoinRandom {
    static constexpr MsgKind kKind = MsgKind::JoinRandom;
    PropertyTable expected;
    int32_t expectedMaxPlayers = 0;
    template <typename Io>
    bool Fields(Io& io) {
        return io(expected) && io(expectedMaxPlayers);
    }
};
struct LeaveRoom {
    static constexpr MsgKind kKind = MsgKind::LeaveRoom;
    template <typename Io>
    bool Fields(Io&) {
        return true;
    }
};
struct SetRoomProps {
    static constexpr MsgKind kKind = MsgKind::SetRoomProps;
    PropertyTable props;
    bool hasExpected = false;
    PropertyTable expected;
    template <typename Io>
    bool Fields(Io& io) {
        return io(props) && io(hasExpected) && io(expected);
    }
};
struct SetPlayerProps {
    static constexpr MsgKind kKind = MsgKind::SetPlayerProps;
    int32_t actor = 0;
    PropertyTable props;
    bool hasExpected = false;
    PropertyTable expected;
    int32_t requestId = 0;  // the setter's number for this change, echoed back
    template <typename Io>
    bool Fields(Io& io) {
        return io(actor) && io(props) && io(hasExpected) && io(expected) && io(requestId);
    }
};
struct SetRoomFlags {
    static constexpr MsgKind kKind = MsgKind::SetRoomFlags;
    uint8_t mask = 0;   // which of the flags below to change
    uint8_t flags = 0;  // 1 open, 2 visible
    template <typename Io>
    bool Fields(Io& io) {
        return io(mask) && io(flags);
    }
};
struct SetNickName {
    static constexpr MsgKind kKind = MsgKind::SetNickName;
    std::string nickName;
    template <typename Io>
    bool Fields(Io& io) {
        return io(nickName);
    }
};
struct Rpc {
    static constexpr MsgKind kKind = MsgKind::Rpc;
    int32_t viewId = 0;
    uint8_t target = 0;  // RpcTarget
    int32_t targetActor = 0;
    std::string_view name;
    BlobRef args;
    uint8_t buffering = 0;  // RpcBuffering, for the buffered targets
    template <typename Io>
    bool Fields(Io& io) {
        return io(viewId) && io(target) && io(targetActor) && io(name) && io(args) && io(buffering);
    }
};
struct Instantiate {
    static constexpr MsgKind kKind = MsgKind::Instantiate;
    std::string templateName;
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    bool roomObject = false;
    std::vector<int32_t> viewIds;
    ValueArray data;
    template <typename Io>
    bool Fields(Io& io) {
        return io(templateName) && io(position) && io(rotation) && io(roomObject) && io(viewIds) &&
               io(data);
    }
};
struct Destroy {
    static constexpr MsgKind kKind = MsgKind::Destroy;
    std::vector<int32_t> viewIds;
    template <typename Io>
    bool Fields(Io& io) {
        return io(viewIds);
    }
};
// Entries: [varint view id delta from the previous entry][varint length][state bytes].
struct StreamBatch {
    static constexpr MsgKind kKind = MsgKind::StreamBatch;
    BlobRef entries;
    template <typename Io>
    bool Fields(Io& io) {
        return io(entries);
    }
};
struct LoadLevel {
    static constexpr MsgKind kKind = MsgKind::LoadLevel;
    std::string level;
    template <typename Io>
    bool Fields(Io& io) {
        return io(level);
    }
};
struct Ping {
    static constexpr MsgKind kKind = MsgKind::Ping;
    float clientTime = 0;
    template <typename Io>
    bool Fields(Io& io) {
        return io(clientTime);
    }
};

// Asks another player's client to raise integer properties of its own (key -> delta): a
// client that is not master may not change another player's properties itself.
struct AskRaise {
    static constexpr MsgKind kKind = MsgKind::AskRaise;
    int32_t actor = 0;
    PropertyTable deltas;
    template <typename Io>
    bool Fields(Io& io) {
        return io(actor) && io(deltas);
    }
};

// --- service -> client -------------------------------------------------------------------

struct Welcome {
    static constexpr MsgKind kKind = MsgKind::Welcome;
    std::string region;
    std::string regionSummary;
    float serverTime = 0;
    template <typename Io>
    bool Fields(Io& io) {
        return io(region) && io(regionSummary) && io(serverTime);
    }
};
struct Disconnect {
    static constexpr MsgKind kKind = MsgKind::Disconnect;
    uint8_t cause = 0;  // DisconnectCause
    template <typename Io>
    bool Fields(Io& io) {
        return io(cause);
    }
};
struct OpFailed {
    static constexpr MsgKind kKind = MsgKind::OpFailed;
    uint8_t operation = 0;  // Operation
    int32_t code = 0;
    std::string message;
    template <typename Io>
    bool Fields(Io& io) {
        return io(operation) && io(code) && io(message);
    }
};
// Go to the server at `address` (HOST:PORT) and send it `request` there, in place of the
// one this server did not serve (a join, join-random or create; the operation says which).
// That server must show `serverKey` (its public key in hex, from the shared lobby).
struct Redirect {
    static constexpr MsgKind kKind = MsgKind::Redirect;
    uint8_t operation = 0;  // Operation
    std::string address;
    BlobRef request;  // one framed message
    std::string serverKey;
    template <typename Io>
    bool Fields(Io& io) {
        return io(operation) && io(address) && io(request) && io(serverKey);
    }
};
struct LobbyJoined {
    static constexpr MsgKind kKind = MsgKind::LobbyJoined;
    template <typename Io>
    bool Fields(Io&) {
        return true;
    }
};
struct RoomList {
    static constexpr MsgKind kKind = MsgKind::RoomList;
    std::vector<RoomInfoWire> rooms;
    template <typename Io>
    bool Fields(Io& io) {
        return io(rooms);
    }
};
struct Joined {
    static constexpr MsgKind kKind = MsgKind::Joined;
    bool created = false;
    std::string name;
    int32_t maxPlayers = 0;
    uint8_t flags = 0;  // 1 open, 2 visible, 4 cleanup on leave, 8 publish user ids
    PropertyTable props;
    ValueArray lobbyKeys;
    int32_t localActor = 0;
    int32_t masterActor = 0;
    std::vector<PlayerWire> players;
    std::string level;
    template <typename Io>
    bool Fields(Io& io) {
        return io(created) && io(name) && io(maxPlayers) && io(flags) && io(props) &&
               io(lobbyKeys) && io(localActor) && io(masterActor) && io(players) && io(level);
    }
};
struct PlayerJoined {
    static constexpr MsgKind kKind = MsgKind::PlayerJoined;
    PlayerWire player;
    template <typename Io>
    bool Fields(Io& io) {
        return io(player);
    }
};
struct PlayerLeft {
    static constexpr MsgKind kKind = MsgKind::PlayerLeft;
    int32_t actor = 0;
    int32_t masterActor = 0;  // the master after the leave
    template <typename Io>
    bool Fields(Io& io) {
        return io(actor) && io(masterActor);
    }
};
struct RoomPropsChanged {
    static constexpr MsgKind kKind = MsgKind::RoomPropsChanged;
    PropertyTable props;
    template <typename Io>
    bool Fields(Io& io) {
        return io(props);
    }
};
struct PlayerPropsChanged {
    static constexpr MsgKind kKind = MsgKind::PlayerPropsChanged;
    int32_t actor = 0;
    PropertyTable props;
    int32_t setter = 0;     // who made the change
    int32_t requestId = 0;  // the setter's number for it
    template <typename Io>
    bool Fields(Io& io) {
        return io(actor) && io(props) && io(setter) && io(requestId);
    }
};
// To the setter only: its change of a player's properties was not made.
enum class PropsRefusal : uint8_t { ExpectedDiffer = 0, NotAllowed = 1, TooLarge = 2 };
struct RaiseAsked {
    static constexpr MsgKind kKind = MsgKind::RaiseAsked;
    int32_t from = 0;
    PropertyTable deltas;  // key -> int32 delta
    template <typename Io>
    bool Fields(Io& io) {
        return io(from) && io(deltas);
    }
};
struct PlayerPropsRefused {
    static constexpr MsgKind kKind = MsgKind::PlayerPropsRefused;
    int32_t actor = 0;
    int32_t requestId = 0;
    uint8_t reason = 0;     // PropsRefusal
    PropertyTable current;  // the service's values of the keys asked for (null: absent)
    template <typename Io>
    bool Fields(Io& io) {
        return io(actor) && io(requestId) && io(reason) && io(current);
    }
};
struct RoomFlagsChanged {
    static constexpr MsgKind kKind = MsgKind::RoomFlagsChanged;
    uint8_t flags = 0;  // 1 open, 2 visible
    template <typename Io>
    bool Fields(Io& io) {
        return io(flags);
    }
};
struct NickChanged {
    static constexpr MsgKind kKind = MsgKind::NickChanged;
    int32_t actor = 0;
    std::string nickName;
    template <typename Io>
    bool Fields(Io& io) {
        return io(actor) && io(nickName);
    }
};
struct RpcEvent {
    static constexpr MsgKind kKind = MsgKind::RpcEvent;
    int32_t sender = 0;
    int32_t serverTimeMs = 0;
    int32_t viewId = 0;
    std::string_view name;
    BlobRef args;
    template <typename Io>
    bool Fields(Io& io) {
        return io(sender) && io(serverTimeMs) && io(viewId) && io(name) && io(args);
    }
};
struct InstantiateEvent {
    static constexpr MsgKind kKind = MsgKind::InstantiateEvent;
    int32_t creator = 0;
    Instantiate body;
    template <typename Io>
    bool Fields(Io& io) {
        return io(creator) && body.Fields(io);
    }
};
struct DestroyEvent {
    static constexpr MsgKind kKind = MsgKind::DestroyEvent;
    std::vector<int32_t> viewIds;
    template <typename Io>
    bool Fields(Io& io) {
        return io(viewIds);
    }
};
struct StreamEvent {
    static constexpr MsgKind kKind = MsgKind::StreamEvent;
    int32_t sender = 0;
    BlobRef entries;
    template <typename Io>
    bool Fields(Io& io) {
        return io(sender) && io(entries);
    }
};
struct LevelChanged {
    static constexpr MsgKind kKind = MsgKind::LevelChanged;
    std::string level;
    template <typename Io>
    bool Fields(Io& io) {
        return io(level);
    }
};
struct LeftRoom {
    static constexpr MsgKind kKind = MsgKind::LeftRoom;
    template <typename Io>
    bool Fields(Io&) {
        return true;
    }
};
struct Pong {
    static constexpr MsgKind kKind = MsgKind::Pong;
    float clientTime = 0;
    float serverTime = 0;
    template <typename Io>
    bool Fields(Io& io) {
        return io(clientTime) && io(serverTime);
    }
};

// --- encoding ----------------------------------------------------------------------------

struct FieldWriter {
    ByteWriter& w;
    bool operator()(const std::string& s) { return w.Str(s), true; }
    bool operator()(const std::string_view& s) { return w.Str(s), true; }
    bool operator()(const int32_t& v) { return w.I32(v), true; }
    bool operator()(const uint8_t& v) { return w.U8(v), true; }
    bool operator()(const bool& v) { return w.U8(v ? 1 : 0), true; }
    bool operator()(const float& v) { return w.F32(v), true; }
    bool operator()(const Vector3& v) { return w.F32(v.x), w.F32(v.y), w.F32(v.z), true; }
    bool operator()(const Quaternion& q) {
        return w.F32(q.x), w.F32(q.y), w.F32(q.z), w.F32(q.w), true;
    }
    bool operator()(const PropertyTable& t) { return WriteMapBody(w, t), true; }
    bool operator()(const ValueArray& a) {
        w.VarU32(static_cast<uint32_t>(a.size()));
        for (const Value& v : a)
            WriteValue(w, v);
        return true;
    }
    bool operator()(const std::vector<int32_t>& ids) {
        w.VarU32(static_cast<uint32_t>(ids.size()));
        for (int32_t id : ids)
            w.I32(id);
        return true;
    }
    bool operator()(const BlobRef& b) { return w.Blob(b.data, b.size), true; }
    template <typename T>
    bool operator()(const std::vector<T>& items) {
        w.VarU32(static_cast<uint32_t>(items.size()));
        for (const T& item : items)
            const_cast<T&>(item).Fields(*this);
        return true;
    }
    template <typename T>
    bool operator()(const T& item) {
        return const_cast<T&>(item).Fields(*this);
    }
};

struct FieldReader {
    ByteReader& r;
    bool operator()(std::string& s) { return r.Str(s); }
    bool operator()(std::string_view& s) { return r.StrView(s); }
    bool operator()(int32_t& v) { return r.I32(v); }
    bool operator()(uint8_t& v) { return r.U8(v); }
    bool operator()(bool& v) {
        uint8_t b;
        if (!r.U8(b)) return false;
        if (b > 1) return r.Fail(CodecError::BadField);
        v = b == 1;
        return true;
    }
    bool operator()(float& v) { return r.F32(v); }
    bool operator()(Vector3& v) { return r.F32(v.x) && r.F32(v.y) && r.F32(v.z); }
    bool operator()(Quaternion& q) { return r.F32(q.x) && r.F32(q.y) && r.F32(q.z) && r.F32(q.w); }
    bool operator()(PropertyTable& t) { return ReadMapBody(r, t); }
    bool operator()(ValueArray& a) {
        uint32_t n;
        if (!r.VarU32(n)) return false;
        if (n > kMaxArrayCount || n > r.remaining()) return r.Fail(CodecError::TooLong);
        a.clear();
        a.reserve(std::min<size_t>(n, kReserveAhead));
        for (uint32_t i = 0; i < n; ++i) {
            if (!ReadValue(r, a.emplace_back(), 1)) return false;
        }
        return true;
    }
    bool operator()(std::vector<int32_t>& ids) {
        uint32_t n;
        if (!r.VarU32(n)) return false;
        if (n > kMaxArrayCount || n > r.remaining() / 4) return r.Fail(CodecError::TooLong);
        ids.resize(n);
        for (int32_t& id : ids) {
            if (!r.I32(id)) return false;
        }
        return true;
    }
    bool operator()(BlobRef& b) { return r.BlobView(b.data, b.size); }
    template <typename T>
    bool operator()(std::vector<T>& items) {
        uint32_t n;
        if (!r.VarU32(n)) return false;
        if (n > kMaxArrayCount || n > r.remaining()) return r.Fail(CodecError::TooLong);
        items.clear();
        items.reserve(std::min<size_t>(n, kReserveAhead));
        for (uint32_t i = 0; i < n; ++i) {
            if (!items.emplace_back().Fields(*this)) return false;
        }
        return true;
    }
    template <typename T>
    bool operator()(T& item) {
        return item.Fields(*this);
    }
};

// Appends one framed message to a packet.
template <typename M>
void AppendMessage(Bytes& packet, const M& message) {
    ByteWriter w(packet);
    const size_t at = w.BeginLength();
    w.U8(static_cast<uint8_t>(M::kKind));
    FieldWriter fw{w};
    const_cast<M&>(message).Fields(fw);
    w.EndLength(at);
}

// Reads the fields of a message whose kind byte has been read; the whole body must be used.
template <typename M>
bool ReadBody(ByteReader& body, M& message) {
    FieldReader fr{body};
    message.Fields(fr);
    return body.Finish();
}

// Walks a packet: for each framed message calls fn(kind, body reader) and stops at the
// first framing error (a broken frame leaves nothing trustworthy behind it). Returns the
// framing error, if any.
template <typename Fn>
CodecError ForEachMessage(const uint8_t* data, size_t size, Fn&& fn) {
    ByteReader packet(data, size);
    while (!packet.atEnd()) {
        ByteReader body;
        uint32_t length;
        if (!packet.VarU32(length)) return packet.error();
        if (length == 0 || length > kMaxMessageSize) return CodecError::TooLong;
        if (!packet.Sub(length, body)) return packet.error();
        uint8_t kind;
        body.U8(kind);
        fn(static_cast<MsgKind>(kind), body);
    }
    return CodecError::None;
}

}  // namespace pinehunt::wire

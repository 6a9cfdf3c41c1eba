#pragma once
// The vocabulary shared by the room service and its clients: delivery targets, connection
// states, disconnection causes, operation error codes, room options, lobby listings and
// players.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Value.h"

namespace pinehunt {

// Who receives a remote call. The buffered forms are also kept by the room and replayed to
// players who join later, in the order the room received them.
enum class RpcTarget : uint8_t {
    All = 0,             // every client; the caller runs it at once
    Others = 1,          // every client but the caller
    MasterClient = 2,    // the master client (the caller runs it at once when it is master)
    AllBuffered = 3,     // All, and kept for late joiners
    OthersBuffered = 4,  // Others, and kept for late joiners
    Player = 5,          // one player (the RPC overload that takes a player)
};
inline constexpr uint8_t kRpcTargetCount = 6;
const char* RpcTargetName(RpcTarget target);
inline bool IsBuffered(RpcTarget t) {
    return t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered;
}

// How the room keeps a buffered call for late joiners. The sender chooses per call.
enum class RpcBuffering : uint8_t {
    // Every call is kept, in order: an event history that a joiner replays whole.
    History = 0,
    // The call replaces the earlier buffered calls of the same name on the same view from
    // the same sender: a state, of which a joiner needs only the latest value.
    State = 1,
};

// What a room accepts. Beyond these the service refuses the message, logs it and tells
// the sender (whose client logs the refusal); the room goes on.
struct RoomLimits {
    static constexpr size_t kCallArgumentBytes = 64 * 1024;  // one remote call's arguments
    static constexpr size_t kBufferedCallBytes = 4 * 1024;   // one buffered call, framed
    static constexpr size_t kCreationBytes = 64 * 1024;      // one creation, framed
    static constexpr size_t kViewsPerObject = 64;            // views of one creation
    static constexpr size_t kBufferBytes =
        2 * 1024 * 1024;                                    // a room's buffered calls and creations
    static constexpr size_t kStreamBatchBytes = 64 * 1024;  // one client's states of one send
    static constexpr size_t kPropertyChangeBytes = 8 * 1024;  // one property change, encoded
    static constexpr size_t kPropertyTableBytes = 32 * 1024;  // a player's or the room's properties
    static constexpr size_t kPropertyKeys = 128;              // keys of one property table
};

enum class ClientState : uint8_t {
    Disconnected,
    Connecting,         // waiting for the service's welcome
    ConnectedToMaster,  // connected, outside lobby and room
    JoiningLobby,
    InLobby,
    Joining,  // a create or join request is out
    Joined,   // in a room
    Leaving,  // a leave request is out
    Disconnecting,
};
const char* ClientStateName(ClientState state);

enum class DisconnectCause : uint8_t {
    None = 0,
    ExceptionOnConnect,                 // the service could not be reached
    Exception,                          // the link broke while connected
    ServerTimeout,                      // the service stopped hearing from this client
    ClientTimeout,                      // this client stopped hearing from the service
    DisconnectByServerLogic,            // the service closed the connection on purpose
    InvalidRegion,                      // the requested region is not served
    OperationNotAllowedInCurrentState,  // a request the connection's state does not allow
    DisconnectByClientLogic,            // this client asked to disconnect
    InvalidAuthentication,              // the application id was refused
};
const char* DisconnectCauseName(DisconnectCause cause);

// Codes of failed room operations (create, join, join random).
enum class NetErrorCode : int32_t {
    Ok = 0,
    RoomNotFound = 32758,
    NoMatchFound = 32760,
    RoomClosed = 32764,
    RoomFull = 32765,
    RoomNameTaken = 32766,
    JoinSecretMismatch = 32740,
    InvalidOperation = -2,
    InvalidArgument = -3,
};

struct RoomOptions {
    int maxPlayers = 0;  // 0: no limit; 1..255 otherwise
    bool isOpen = true;
    bool isVisible = true;
    PropertyTable customRoomProperties;
    std::vector<Value> customRoomPropertiesForLobby;  // keys the lobby listing shows
    // Seconds an empty room stays before the service removes it; 0: at once.
    float emptyRoomTtl = 0;
    // A leaving player's buffered calls and objects are removed from the room and its
    // objects destroyed everywhere.
    bool cleanupCacheOnLeave = true;
    // Players see each other's user ids.
    bool publishUserId = false;
};

// One room as the lobby lists it. Room-list updates carry only rooms that changed since
// the last update; `removedFromList` marks one that is gone or no longer listed.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool removedFromList = false;
    bool requiresSecret = false;     // joining by name needs the room's join secret
    PropertyTable customProperties;  // only the lobby-visible keys
};

// A player of the current room, as this client's cache holds it.
struct NetPlayer {
    int actorNumber = 0;
    std::string nickName;
    std::string userId;  // empty unless the room publishes user ids (or it is the local one)
    bool isLocal = false;
    bool isMasterClient = false;
    PropertyTable customProperties;

    PlayerRef ref() const { return PlayerRef{actorNumber}; }
};

// How a client reaches the service.
struct ServerSettings {
    std::string appId = "pinehunt";
    std::string appVersion = "1.0";
    bool useNameServer = true;
    std::string fixedRegion;  // empty: the best region
};

// The regions the service serves and their base round trip in milliseconds.
struct RegionInfo {
    std::string code;
    int basePingMs = 50;
};

}  // namespace pinehunt

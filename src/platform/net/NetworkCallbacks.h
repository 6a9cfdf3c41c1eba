#pragma once
// How game code hears the room service. A component implements NetworkCallbacks (usually
// by deriving NetworkBehaviour, which registers itself while enabled) and overrides the
// events it needs. Every callback runs on the device's main loop with the device current:
// service events during the network delivery at the start of a frame; in offline mode,
// and for requests that fail before leaving the device, inside the request itself.
//
// Re-entry: a callback may call any client operation, register or unregister targets, or
// destroy objects. Targets registered during a dispatch first hear the next event;
// targets unregistered during a dispatch hear nothing more.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/net/NetTypes.h"

namespace pinehunt {

class NetworkCallbacks {
  public:
    virtual ~NetworkCallbacks() = default;

    // Connection.
    virtual void OnConnected() {}
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
    // Lobby.
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    // Only the rooms that changed since the last update; removed ones carry
    // removedFromList.
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*changed*/) {}
    // Matchmaking.
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(NetErrorCode /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(NetErrorCode /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(NetErrorCode /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    // In the room. When the master leaves, the player list and the master are already
    // updated when OnPlayerLeftRoom runs; OnMasterClientSwitched follows it.
    virtual void OnPlayerEnteredRoom(const NetPlayer& /*player*/) {}
    virtual void OnPlayerLeftRoom(const NetPlayer& /*player*/) {}
    virtual void OnMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
    virtual void OnPlayerPropertiesUpdate(const NetPlayer& /*player*/,
                                          const PropertyTable& /*changed*/) {}
    virtual void OnRoomPropertiesUpdate(const PropertyTable& /*changed*/) {}
};

// A component that hears the service while it is enabled. A subclass that overrides
// OnEnable or OnDisable calls the base version.
class NetworkBehaviour : public Component, public NetworkCallbacks {
  public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pinehunt

#pragma once
// What the lobby's small list components (the room list, the room panel) ask of the
// connection manager, which arrives with its own scene: join a listed room, ask the
// password of a protected one, create a named room. The connection manager binds it while
// it is enabled; with none bound the request is logged once and nothing is sent.
//
// Calls run on the main loop with the device current; a provider must not call back into
// the caller's list from inside a call.

#include <string>

#include "platform/engine/Port.h"
#include "platform/net/NetTypes.h"

namespace pinehunt {

class RoomOperationsPort {
  public:
    virtual ~RoomOperationsPort() = default;
    // NetworkConnectionManager.OnclickConnectToRoom(roomName): join that room if connected.
    virtual void OnclickConnectToRoom(const std::string& roomName) = 0;
    // NetworkConnectionManager.CheckRoomPassword(room): remember the room and open the
    // password window; the service verifies the password when the join is sent.
    virtual void CheckRoomPassword(const RoomInfo& room) = 0;
    // NetworkConnectionManager.createRoom(roomName, maxPlayer): a visible, open room of
    // that name and size with no room properties.
    virtual void CreateNamedRoom(const std::string& roomName, int maxPlayer) = 0;
};

class NullRoomOperationsPort final : public RoomOperationsPort {
  public:
    void OnclickConnectToRoom(const std::string&) override {}
    void CheckRoomPassword(const RoomInfo&) override {}
    void CreateNamedRoom(const std::string&, int) override {}
};

inline const Port<RoomOperationsPort, NullRoomOperationsPort> roomOperationsPort{
    "connection manager"};

}  // namespace pinehunt

#pragma once
// One row of the menu's room-list panel: the room's name, "count/max", and a join button
// whose caption reads "Room Full" at the maximum and "Join" below it.
//
// joinRoom (the row's button): a full room does nothing (logged "Room is full"); a
// protected room (the service asks a join secret, or the listing carries a password)
// opens the connection manager's password window, which sends the join with the typed
// password for the service to verify; any other room is joined by name. Both go through
// roomOperationsPort. Main loop only.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/net/NetTypes.h"

namespace pinehunt {

class Button;
class Text;

class RoomListingItem : public Component {
  public:
    static constexpr const char* kRoomFull = "Room Full";
    static constexpr const char* kJoin = "Join";

    Ref<Text> roomName;
    Ref<Text> playersInRoom;
    Ref<Button> thisButton;
    RoomInfo roomInfo;
    Ref<Text> roomFulText;

    // Fills the row; with addClickLisner, joinRoom is attached to thisButton (once).
    void SetRoomInfo(const RoomInfo& info, bool addClickLisner);
    void joinRoom();

    bool isFull() const;
    bool isProtected() const;

  private:
    bool listening_ = false;
};

}  // namespace pinehunt

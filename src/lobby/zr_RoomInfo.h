#pragma once
// One row of the menu's lobby room list: the room's name, map, players, mode and whether it
// is protected, and its join button. The connection manager creates the rows from its
// room-row template and fills them (GetInfo) on every room-list change; the row's join
// button calls JoinRoom.
//
// Room names come from other phones: a row shows them made safe for a label. A protected
// room shows only that it is (the lock); its password is never known here.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/net/NetTypes.h"

namespace pinehunt {

class GameObject;
class Image;
class NetworkConnectionManager;
class Text;

class zr_RoomInfo : public Component {
  public:
    // Fields in declared order (set by the row template).
    Ref<Text> RoomNameText;
    Ref<Text> MapNameText;
    Ref<Text> PlayersText;
    Ref<Text> GameModeText;
    Ref<Text> PingText;
    Ref<Text> MaxKillText;
    Ref<GameObject> JoinButton;
    Ref<GameObject> FullText;
    Ref<GameObject> PrivateUI;
    RoomInfo cacheInfo;
    Ref<NetworkConnectionManager> Lobby;
    Ref<Image> lockImage;
    std::string lockSprite = "ui_lock";
    std::string unlockSprite = "ui_unlock";

    // Fills the row from a room description; a full room's row is hidden.
    void GetInfo(const RoomInfo& info);
    // The join button: an open row joins at once (unless full); a protected one opens the
    // manager's password window.
    void JoinRoom();

    bool isFull() const;
};

}  // namespace pinehunt

#pragma once
// The room list of the menu's room-list panel: one RoomListingItem per visible room the
// service lists, under Content, made from the row template (a template name).
//
// While enabled it hears the service's room-list updates, which carry only the rooms that
// changed: a removed room's row goes; a listed row is refreshed while its room is visible
// and goes when it is hidden; a new visible room gets a row. ClearRoomListining destroys
// every row. Rows belong to the list and go with it. Main loop only.

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/net/NetworkCallbacks.h"

namespace pinehunt {

class GameObject;
class RoomListingItem;

class RoomListingMenu : public NetworkBehaviour {
  public:
    Ref<GameObject> Content;
    std::string roomItemTemplate;
    std::vector<Ref<RoomListingItem>> roomlistningItemList;

    void OnRoomListUpdate(const std::vector<RoomInfo>& changed) override;
    void ClearRoomListining();

    // The row of the room named `name`, or null.
    RoomListingItem* RowOf(const std::string& name) const;

  private:
    void Forget(size_t index);
};

}  // namespace pinehunt

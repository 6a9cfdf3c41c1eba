#pragma once
// The player list of the current room: one PlayerListingItem per player under Content,
// made from the row template (a template name).
//
// OnEnable destroys every row and adds one for each player of the current room (none
// outside a room), then hears the service: a player entering adds a row, a player leaving
// removes that player's row (one without a row changes nothing). OnDisable stops hearing
// it, so a list enabled again and again hears each event once. Main loop only.

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/net/NetworkCallbacks.h"

namespace pinehunt {

class GameObject;
class PlayerListingItem;

class PlayerListningMenu : public NetworkBehaviour {
  public:
    Ref<GameObject> Content;
    std::string playerItemTemplate;
    std::vector<Ref<PlayerListingItem>> playerlistningItemList;

    void OnEnable() override;
    void OnDisable() override;
    void OnPlayerEnteredRoom(const NetPlayer& player) override;
    void OnPlayerLeftRoom(const NetPlayer& player) override;

  private:
    void ClearRows();
    void AddPlayerListing(const NetPlayer& player);
};

}  // namespace pinehunt

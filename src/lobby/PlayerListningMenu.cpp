/*
 * Mirrors the current room's players as rows under a content object. Enabling rebuilds the rows
 * from the client's player list, and the enter and leave callbacks then adjust them singly. Rows
 * are matched by actor number, so two players with the same nickname stay apart.
 */
#include "lobby/PlayerListningMenu.h"

#include "lobby/PlayerListingItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

void PlayerListningMenu::OnEnable() {
    // Disabling leaves the rows standing, so without this a second enable would list everyone
    // twice.
    ClearRows();
    NetworkClient& client = NetworkClient::Current();
    if (client.inRoom()) {
        for (const NetPlayer* player : client.playerList())
            AddPlayerListing(*player);
    }
    NetworkBehaviour::OnEnable();
}

void PlayerListningMenu::OnDisable() {
    NetworkBehaviour::OnDisable();
}

void PlayerListningMenu::ClearRows() {
    for (const Ref<PlayerListingItem>& row : playerlistningItemList) {
        if (PlayerListingItem* r = row.get()) r->gameObject().world().Destroy(r->gameObject());
    }
    playerlistningItemList.clear();
}

void PlayerListningMenu::AddPlayerListing(const NetPlayer& player) {
    GameObject* content = Content.get();
    if (content == nullptr) return;
    GameObject* object =
        Instantiate(playerItemTemplate, Vector3(0), Math::Identity(), &content->transform());
    PlayerListingItem* row =
        object != nullptr ? object->GetComponent<PlayerListingItem>() : nullptr;
    if (row == nullptr) {
        Log::Error("player list: template '{}' makes no player row", playerItemTemplate);
        // A template without the row component would otherwise leave a stray object under Content.
        if (object != nullptr) object->world().Destroy(*object);
        return;
    }
    // The player stored here is what OnPlayerLeftRoom compares against.
    row->SetPlayerInfo(player);
    playerlistningItemList.emplace_back(row);
}

void PlayerListningMenu::OnPlayerEnteredRoom(const NetPlayer& player) {
    AddPlayerListing(player);
}

void PlayerListningMenu::OnPlayerLeftRoom(const NetPlayer& player) {
    for (size_t i = 0; i < playerlistningItemList.size(); ++i) {
        PlayerListingItem* row = playerlistningItemList[i].get();
        // A row destroyed elsewhere leaves a null ref, which has no player to compare.
        if (row == nullptr || row->player.actorNumber != player.actorNumber) continue;
        row->gameObject().world().Destroy(row->gameObject());
        playerlistningItemList.erase(playerlistningItemList.begin() +
                                     static_cast<std::ptrdiff_t>(i));
        return;
    }
}

}  // namespace pinehunt

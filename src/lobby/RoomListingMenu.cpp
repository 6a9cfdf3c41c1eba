/*
 * Keeps one row per visible room by applying the service's changes to a list of refs. Each changed
 * room is looked up by name, then its row is removed, refreshed or created. Dead refs never match,
 * so a room whose row was destroyed elsewhere gets a new one if it is listed again, and the dead
 * refs are swept out at the end.
 */
#include "lobby/RoomListingMenu.h"

#include "lobby/RoomListingItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"

namespace pinehunt {

namespace {

void DestroyRow(const Ref<RoomListingItem>& row) {
    if (RoomListingItem* r = row.get()) r->gameObject().world().Destroy(r->gameObject());
}

}  // namespace

RoomListingItem* RoomListingMenu::RowOf(const std::string& name) const {
    for (const Ref<RoomListingItem>& row : roomlistningItemList) {
        if (RoomListingItem* r = row.get(); r != nullptr && r->roomInfo.name == name) return r;
    }
    return nullptr;
}

// The index must be in range. The object is destroyed first, while the list still holds the ref
// that leads to it.
void RoomListingMenu::Forget(size_t index) {
    DestroyRow(roomlistningItemList[index]);
    roomlistningItemList.erase(roomlistningItemList.begin() + static_cast<std::ptrdiff_t>(index));
}

void RoomListingMenu::OnRoomListUpdate(const std::vector<RoomInfo>& changed) {
    Log::Info("room list: {} changed rooms", changed.size());
    GameObject* content = Content.get();
    // Without a content object the whole update is skipped, removals included.
    if (content == nullptr) return;
    for (const RoomInfo& info : changed) {
        // The list's size stands for "not found": with 3 rows, an index of 3 means the room has
        // none.
        size_t index = roomlistningItemList.size();
        for (size_t i = 0; i < roomlistningItemList.size(); ++i) {
            const RoomListingItem* row = roomlistningItemList[i].get();
            if (row != nullptr && row->roomInfo.name == info.name) {
                index = i;
                break;
            }
        }
        const bool listed = index < roomlistningItemList.size();
        if (info.removedFromList) {
            if (listed) Forget(index);
        } else if (listed) {
            if (info.isVisible) {
                // The click listener was attached when the row was made, so a refresh doesn't ask
                // for it.
                roomlistningItemList[index]->SetRoomInfo(info, false);
            } else {
                Forget(index);
            }
        } else if (info.isVisible) {
            GameObject* object =
                Instantiate(roomItemTemplate, Vector3(0), Math::Identity(), &content->transform());
            RoomListingItem* row =
                object != nullptr ? object->GetComponent<RoomListingItem>() : nullptr;
            if (row == nullptr) {
                Log::Error("room list: template '{}' makes no room row", roomItemTemplate);
                if (object != nullptr) object->world().Destroy(*object);
                // One failed row doesn't stop the remaining rooms from being handled.
                continue;
            }
            row->SetRoomInfo(info, true);
            roomlistningItemList.emplace_back(row);
        }
    }
    // Rows destroyed elsewhere (their panel rebuilt) are no longer the list's.
    std::erase_if(roomlistningItemList,
                  [](const Ref<RoomListingItem>& r) { return r.get() == nullptr; });
}

// Rows already destroyed are passed over, and clearing the list then drops their refs too.
void RoomListingMenu::ClearRoomListining() {
    for (const Ref<RoomListingItem>& row : roomlistningItemList)
        DestroyRow(row);
    roomlistningItemList.clear();
}

}  // namespace pinehunt

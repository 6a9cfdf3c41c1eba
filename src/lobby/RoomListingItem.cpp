/*
 * Shows one listed room and turns a click into a request on roomOperationsPort. SetRoomInfo stores
 * the listing, and the full and protected checks read that copy, so a click acts on the latest
 * update.
 */
#include "lobby/RoomListingItem.h"

#include <string>

#include "lobby/RoomOperationsPort.h"
#include "lobby/SafeText.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

namespace {

// The listing's password property, read by the older room rows.
constexpr const char* kPasswordKey = "RoomPassworld";

void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) t->text = std::move(text);
}

}  // namespace

void RoomListingItem::SetRoomInfo(const RoomInfo& info, bool addClickLisner) {
    roomInfo = info;
    SetText(roomName, SafeText::CleanLine(info.name, SafeText::kRoomNameChars));
    SetText(playersInRoom,
            std::to_string(info.playerCount) + "/" + std::to_string(info.maxPlayers));
    // Without the flag, a second call would attach another listener and one click would join
    // twice. The flag is set only once a button was found, so a later call can still attach.
    if (addClickLisner && !listening_) {
        if (Button* button = thisButton.get()) {
            // Captures a ref instead of the raw pointer, so a click after the row is gone does
            // nothing.
            Ref<RoomListingItem> self(this);
            button->onClick.AddListener([self] {
                if (RoomListingItem* row = self.get()) row->joinRoom();
            });
            listening_ = true;
        }
    }
    SetText(roomFulText, isFull() ? kRoomFull : kJoin);
}

bool RoomListingItem::isFull() const {
    return roomInfo.maxPlayers > 0 && roomInfo.playerCount >= roomInfo.maxPlayers;
}

bool RoomListingItem::isProtected() const {
    if (roomInfo.requiresSecret) return true;
    // A missing or empty password property leaves the room unprotected.
    const Value* password = roomInfo.customProperties.Find(Value(kPasswordKey));
    return password != nullptr && !password->get<std::string>("").empty();
}

void RoomListingItem::joinRoom() {
    if (isFull()) {
        Log::Info("Room is full");
        return;
    }
    if (isProtected()) {
        roomOperationsPort.Get().CheckRoomPassword(roomInfo);
        return;
    }
    roomOperationsPort.Get().OnclickConnectToRoom(roomInfo.name);
}

}  // namespace pinehunt

// The lobby room list and the answers to room requests.
#include "lobby/NetworkConnectionManager.h"
#include "lobby/PlayerNameRules.h"
#include "lobby/zr_RoomInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

namespace {

// Room names are made by other phones; a row shows at most this many characters.
constexpr size_t kRoomNameLimit = 32;

// Dead refs are skipped, and the match is on the exact name the row last cached. The index is
// written only on a hit, so callers may use it only when the returned row is not null.
zr_RoomInfo* FindRow(std::vector<Ref<zr_RoomInfo>>& rows, const std::string& name, size_t& at) {
    for (size_t i = 0; i < rows.size(); ++i) {
        zr_RoomInfo* row = rows[i].get();
        if (row != nullptr && row->cacheInfo.name == name) {
            at = i;
            return row;
        }
    }
    return nullptr;
}

// Destroys the row's whole object, not just its component. The ref in newRooms stays behind, so
// the caller has to drop it.
void DestroyRow(zr_RoomInfo& row) {
    row.gameObject().world().Destroy(row.gameObject());
}

}  // namespace

// Applies roomList as a set of changes: a room it doesn't mention keeps its row. Each entry ends
// in one of three ways: its row goes, is refreshed in place, or is made from the template.
void NetworkConnectionManager::ServerList(const std::vector<RoomInfo>& roomList) {
    // Rows whose object went away with the scene are forgotten first.
    std::erase_if(newRooms, [](const Ref<zr_RoomInfo>& row) { return !row; });
    for (const RoomInfo& info : roomList) {
        size_t at = 0;
        zr_RoomInfo* row = FindRow(newRooms, info.name, at);
        const bool listable = info.isVisible && RoomGameMode(info.customProperties).has_value();
        if (info.isVisible && !listable)
            Log::Info("Room '{}' not listed: its game mode is not one this game plays", info.name);
        // A room that turns hidden, or whose mode is no longer recognised, loses its row just like
        // one the service removed. If it never had a row, nothing happens.
        if (info.removedFromList || !listable) {
            if (row != nullptr) {
                DestroyRow(*row);
                // The index from FindRow still holds here because nothing has changed newRooms
                // since the lookup.
                newRooms.erase(newRooms.begin() + static_cast<std::ptrdiff_t>(at));
            }
        } else if (row != nullptr) {
            row->GetInfo(info);
        } else if (!roomRowTemplate.empty()) {
            GameObject* object = Instantiate(roomRowTemplate, Vector3(0), Math::Identity(),
                                             RoomListPanel ? &RoomListPanel->transform() : nullptr);
            zr_RoomInfo* created =
                object != nullptr ? object->GetComponent<zr_RoomInfo>() : nullptr;
            if (created == nullptr) {
                Log::Error("room-row template '{}' makes no zr_RoomInfo", roomRowTemplate);
            } else {
                // JoinRoom does nothing without Lobby, so a new row gets it before it joins the
                // list.
                created->Lobby = Ref<NetworkConnectionManager>(this);
                created->GetInfo(info);
                newRooms.push_back(Ref<zr_RoomInfo>(created));
            }
        }
        if (Text* empty = NoRoomText.get()) empty->gameObject().SetActive(newRooms.empty());
    }
}

void NetworkConnectionManager::ClearRoomList() {
    for (const Ref<zr_RoomInfo>& row : newRooms) {
        if (zr_RoomInfo* r = row.get()) DestroyRow(*r);
    }
    newRooms.clear();
    if (Text* empty = NoRoomText.get()) empty->gameObject().SetActive(true);
}

// A taken name leads to another public room attempt while publicRoomAttempts_ is at most
// publicRoomNameRetries: with 3 retries, a count of 3 tries again and a count of 4 gives up. Any
// other failure, or a room that wasn't the public one, goes straight to FreeFromFailedRoom.
void NetworkConnectionManager::OnCreateRoomFailed(NetErrorCode code, const std::string& message) {
    requestPending_ = false;
    Log::Info("On Create Room Failed {} ({})", message, static_cast<int>(code));
    if (creatingPublicRoom_ && code == NetErrorCode::RoomNameTaken &&
        publicRoomAttempts_ <= publicRoomNameRetries) {
        CreatePublicRoom();
        return;
    }
    FreeFromFailedRoom();
}

void NetworkConnectionManager::OnJoinRoomFailed(NetErrorCode code, const std::string& message) {
    Log::Info("Room not joined: {} ({})", message, static_cast<int>(code));
    FreeFromFailedRoom();
}

// --- rows ----------------------------------------------------------------------------------

bool zr_RoomInfo::isFull() const {
    // A maximum of zero or less never counts as full: 4 of 4 is full, 4 of 0 is not.
    return cacheInfo.maxPlayers > 0 && cacheInfo.playerCount >= cacheInfo.maxPlayers;
}

void zr_RoomInfo::GetInfo(const RoomInfo& info) {
    // Stored first because isFull below reads it. FindRow and JoinRoom later use its name
    // unaltered; only the label gets the cleaned text.
    cacheInfo = info;
    const std::optional<GameMode> mode = RoomGameMode(info.customProperties);
    if (Text* t = RoomNameText.get())
        t->text = PlayerNameRules::ForDisplay(info.name, kRoomNameLimit, "Room");
    if (Text* t = MapNameText.get()) t->text = "Forest";
    if (Text* t = MaxKillText.get()) t->text = "3 BigFoots";
    // A room without a recognised mode would read as CO-OP; ServerList doesn't pass such rooms on.
    if (Text* t = GameModeText.get())
        t->text = mode.value_or(GameMode::COOPS) == GameMode::COOPS ? "CO-OP" : "I Am Bigfoot";
    if (Text* t = PlayersText.get())
        t->text = std::to_string(info.playerCount) + "/" + std::to_string(info.maxPlayers);
    if (GameObject* o = PrivateUI.get()) o->SetActive(info.requiresSecret);
    if (Image* lock = lockImage.get())
        lock->sprite = info.requiresSecret ? lockSprite : unlockSprite;
    const bool open = !isFull();
    // A full room's row is hidden but stays in newRooms, so a later update with a free place shows
    // it again.
    gameObject().SetActive(open);
    if (GameObject* o = JoinButton.get()) o->SetActive(open);
    if (GameObject* o = FullText.get()) o->SetActive(!open);
}

void zr_RoomInfo::JoinRoom() {
    NetworkConnectionManager* lobby = Lobby.get();
    if (lobby == nullptr) return;
    if (cacheInfo.requiresSecret) {
        lobby->CheckRoomPassword(cacheInfo);
        return;
    }
    // A full room is not joined, and no fade is left up over the menu for it.
    if (isFull()) return;
    lobby->ShowJoiningFade();
    lobby->OnclickConnectToRoom(cacheInfo.name);
}

}  // namespace pinehunt

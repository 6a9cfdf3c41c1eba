#pragma once
// The lobby's small interface parts as the scenes hold them.
//
// Menu scene (the lead's "Menu" builder calls these into the main menu's room-list panel):
// - BuildRoomListPanel: RoomListingMenu with its row container "Content" and the row
//   template kRoomRowTemplate (name, "count/max", the join button "btnJoin" with its
//   caption "roomFulText"), and the room panel CreateCustomRoom ("CustomRoomPanel": the
//   size list of kRoomSizes, the name field, "ErrorMessage", "btnCreateRoom").
// - BuildPlayerList: PlayerListningMenu with its container and row template
//   kPlayerRowTemplate.
//
// Match scene (BuildMatchLobbyParts, called by the "GamePlay" builder after the HUD and
// the match manager): the notification panel "NoticificationPanel" under the HUD, holding
// the match manager's two notification texts, with NoticificationManager bound to the
// match's notifications port and an end-of-animation event kPanelAnimationSeconds after
// each showing; "Chat" with ChatManager on the scene view kChatViewId, its display bound
// to the HUD's ShowMessage (the HUD's chat labels made plain text, so markup shows as
// typed); "Voice" with VoiceManager over a recorder and a speaker. Each opens its own build.

#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace pinehunt {

class ChatManager;
class CreateCustomRoom;
class GameObject;
class NoticificationManager;
class PlayerListningMenu;
class RoomListingMenu;
class Text;
class UIManager;
class VoiceManager;
class World;

namespace LobbyListsContent {
inline constexpr const char* kRoomRowTemplate = "RoomListingItem";
inline constexpr const char* kPlayerRowTemplate = "PlayerListingItem";
inline constexpr int kChatViewId = 190;
inline constexpr float kPanelAnimationSeconds = 3;
inline const std::vector<std::string> kRoomSizes = {"3", "4", "6", "8"};
}  // namespace LobbyListsContent

struct RoomListPanel {
    RoomListingMenu* list = nullptr;
    CreateCustomRoom* roomPanel = nullptr;
};

RoomListPanel BuildRoomListPanel(World& world, GameObject& parent);
PlayerListningMenu& BuildPlayerList(World& world, GameObject& parent);

struct MatchLobbyParts {
    NoticificationManager* notifications = nullptr;
    ChatManager* chat = nullptr;
    VoiceManager* voice = nullptr;
};

// `heading` and `description` are the match manager's notification texts (in the HUD).
MatchLobbyParts BuildMatchLobbyParts(World& world, UIManager& hud, const Ref<Text>& heading,
                                     const Ref<Text>& description);

}  // namespace pinehunt

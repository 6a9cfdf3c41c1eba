#pragma once
// The menu scene "Menu" (build index 1): the connection manager with its windows, loading
// screen, fades, region list, room panels and lobby room list (values from data/menu.json),
// the summary of the last match, the selection panel, and the ports that tie them to the
// layers around them:
//   matchmakingPort   the main menu's start button → the connection manager
//   menuLinksPort     the connection manager → the main menu and the selection cameras
//   kickedFlagPort    the match → the connection manager's iskicked (a kept provider,
//                     since the match runs while no menu scene exists)
// The manager binds roomOperationsPort itself while it is enabled.
//
// The main menu (MainMenuCntrollor and its panels, content/MainMenuContent.h) is built
// after the selection panel; the tutorial's start and the single-player flag go to it.
// The version gate (ConfigSetting with its upgrade window) and the rating prompt
// (RateUS_Popup) come last, with the game-settings asset's store host.

#include <string>

namespace pinehunt {

class Device;
class NetworkConnectionManager;
class World;

namespace MenuScene {
inline constexpr const char* kName = "Menu";
inline constexpr int kBuildIndex = 1;
// Object names, for tests and the simulator's players.
inline constexpr const char* kManager = "NetworkConnectionManager";
inline constexpr const char* kLoadingScreen = "LoadingScreen";
inline constexpr const char* kBlackScreen = "BlackScreen";
inline constexpr const char* kFadeImage = "FadeImage";
inline constexpr const char* kPlayerNameField = "PlayerNameField";
inline constexpr const char* kSubmitName = "btnSubmitName";
inline constexpr const char* kRegionList = "ServersDropdown";
inline constexpr const char* kAutoRegion = "btnAutoRegion";
inline constexpr const char* kRoomNameField = "RoomNameField";
inline constexpr const char* kPasswordField = "PassWordField";
inline constexpr const char* kFriendRoomField = "FriendRoomNameField";
inline constexpr const char* kFriendPasswordField = "frienRoomPassword";
inline constexpr const char* kRoomJoinFailed = "RoomJoinginFailed";
inline constexpr const char* kEnterPassword = "EnterPasswordUI";
inline constexpr const char* kEnterPasswordField = "EnterPasswordField";
inline constexpr const char* kDisconnectWindow = "DisconnectCauseUI";
inline constexpr const char* kKickPanel = "kickPanel";
inline constexpr const char* kRoomList = "RoomListPanel";
inline constexpr const char* kRoomRowTemplate = "RoomRow";
}  // namespace MenuScene

// Registers "Menu" (build index 1) and the room-row template on the device.
void RegisterMenuScene(Device& device);
// The lobby room list's row template alone (tests that build the manager on its own).
void RegisterRoomRowTemplate(Device& device);
// The whole menu scene; returns its connection manager.
NetworkConnectionManager& BuildMenuScene(World& world);
// The connection manager alone with its windows and bindings (tests build it into small
// worlds); opens its own build.
NetworkConnectionManager& BuildConnectionManager(World& world);

}  // namespace pinehunt

#pragma once
// The match scene "GamePlay": the forest's field-item spots, the match HUD (UIManager with
// every object and text the match reads, the side-message slots and the centre message)
// and the match manager (BuildMatchManager, MatchContent.h), whose notification fields are
// wired to the HUD's texts here.
//
// BuildMatchHud makes the HUD alone (tests build it into small worlds): root "HUD" with its
// canvas, the objects named below, the button bindings, and the root "Environment". It
// opens its own build, so the HUD wakes with every field set. WireMatchNotifications hands
// the manager the HUD's notification texts.
//
// Button bindings (the scene's choice): revive by ad -> GameManager::RewardedAd("continue"),
// revive for coins -> coinPurchase("Revive"); the heal, grenade and ammunition offers ->
// RewardedAd("rewardedHealth" / "rewardedGernade" / "rewardedAmo") and coinPurchase("Health" /
// "Gernade" / "Ammo"); spectate -> Spactate() and LogEvent("spectate"); both lobby buttons ->
// MasterRestrictedShowAd("lobby") and GoToLobby(true); the mission panel's offer ->
// UIManager::DoubleReward(); pause and resume -> GamePaused(true / false).

#include <string>
#include <vector>

#include "content/MatchContent.h"

namespace pinehunt {

class Device;
class GameManager;
class GameObject;
class UIManager;
class World;

namespace GamePlayScene {
inline constexpr const char* kName = "GamePlay";
inline constexpr int kBuildIndex = 2;

// Object names, for tests and the autopilot.
inline constexpr const char* kHud = "HUD";
inline constexpr const char* kEnvironment = "Environment";
inline constexpr const char* kControls = "Controls";
inline constexpr const char* kEnemyHealthPanel = "EnemyHealthPanel";
inline constexpr const char* kGameOverPanel = "GameOverPanel";
inline constexpr const char* kMissionPanel = "MissionSuccessfullPanel";
inline constexpr const char* kReviveByAd = "btnRevive";
inline constexpr const char* kReviveForCoins = "btnReviveCash";
inline constexpr const char* kSpectateButton = "btnSpectate";
inline constexpr const char* kLobbyButton = "btnLobby";
inline constexpr const char* kMissionLobbyButton = "btnMissionLobby";
inline constexpr const char* kMissionDoubleReward = "btnDoubleReward";
inline constexpr const char* kPauseButton = "btnPause";
inline constexpr const char* kResumeButton = "btnResume";
inline constexpr const char* kSideMessages = "SideNoticifications";
inline constexpr const char* kSideMessageSlot = "SideNoticification";  // + slot number
inline constexpr const char* kCenterMessage = "CenterNoticification";
inline constexpr int kSideMessageSlots = 3;

// Item template names by index of the HUD's allItemsInGame (18 health, 20 trap, 22
// grenade pickups are the dead hunters' drops), and the indices the field scatter draws.
const std::vector<std::string>& ItemTemplates();
const std::vector<int>& FreeItemsToSpawn();
}  // namespace GamePlayScene

// Registers "GamePlay" (build index 2) on the device.
void RegisterGamePlayScene(Device& device, const MatchManagerOptions& options = {});
// The whole match scene.
void BuildGamePlayScene(World& world, const MatchManagerOptions& options = {});
// The HUD alone; returns its UIManager.
UIManager& BuildMatchHud(World& world);
// The manager's side-message slots, centre message, notification texts, coin-update panel
// and in-game-quest line, from the HUD built by BuildMatchHud.
void WireMatchNotifications(GameManager& manager, UIManager& hud);

}  // namespace pinehunt

#pragma once
// The match HUD: one per match scene, reached through UIManager::instance(). It holds the
// buttons, texts and panels that the other match components show, hide and fill; it runs
// the enemy-health panel, the chat lines, the game-over and mission panels, and it takes
// the player back to the menu.
//
// Life cycle:
//   Awake    becomes the instance (the latest HUD created wins); shows `Environment`;
//            clears the main-monster count and the four monster flags; `region` = the
//            connected region code (before the first "/") + " / " + the room name
//            (outside a room: logged "Some issue related cloud region").
//   Start    in the single-player game hides `spectateButton`; in an IAMBIGFOOT room
//            shows `playerCountDisplayer` ("count/max"), hides `safeZone` and disables
//            `HudCanvas`; in COOPS hides `playerCountDisplayer`; in a room whose "Offline"
//            property is true hides the microphone, speaker and chat buttons;
//            `playerInRoom` = "count/max".
//   OnEnable / OnDisable   bind / unbind the reward dispatch's HUD port (HideHealOffers);
//            listen to the coin ledger (every change rewrites both coin texts).
//
// Timed steps are the HUD's own: the enemy-health hide (invocation
// "DisableInteractedEnemyHealth", 5 s after the latest showing), the game-over routine
// (2 s after a death) and the one-frame wait before the menu loads. All end with the HUD.
//
// Everything runs on the main loop of the HUD's device. Scene-set fields may be empty;
// a step that would touch an absent element is skipped.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "profile/CoinLedger.h"
#include "profile/RewardPorts.h"

namespace pinehunt {

class Canvas;
class GameObject;
class Image;
class Text;
struct NetPlayer;

// A place with a heading, where field items appear (and whose heading dropped items take).
struct ItemSpawnPosition {
    Vector3 position{0};
    Quaternion rotation = Math::Identity();
};

class UIManager : public Component, public HudRewardsPort, public CoinListener {
  public:
    static constexpr float kEnemyHealthSeconds = 5;
    static constexpr float kGameOverDelay = 2;
    static constexpr const char* kMenuScene = "Menu";
    static constexpr const char* kDoubleRewardType = "doubleReward";

    // --- Fields (declared order; the scene sets the HUD objects) ------------------------
    Ref<GameObject> placeTrapButton;
    Ref<GameObject> placeBaitButton;
    Ref<GameObject> buttonZoom;
    Ref<GameObject> buttonReload;
    Ref<GameObject> buttonSwitchWeapon;
    Ref<GameObject> buttonShoot;
    Ref<GameObject> buttonSwitchBackfromTrap;
    Ref<GameObject> buttonEnableTrapPlacement;
    Ref<GameObject> buttonMedkit;
    Ref<GameObject> buttonSwitchBackfromBait;
    Ref<GameObject> buttonEnableBaitPlacement;
    Ref<GameObject> rewardedButtonGernade;
    Ref<GameObject> rewardedButtonWeapon;
    Ref<GameObject> rewardedButtonHeal;
    Ref<GameObject> coinButtonGernade;
    Ref<GameObject> coinButtonWeapon;
    Ref<GameObject> coinButtonHeal;
    Ref<GameObject> Environment;
    Ref<GameObject> goggleButtton;
    Ref<GameObject> weaponPickUpButtton;
    Ref<GameObject> WatchAdsToUnlockGunBtn;
    Ref<GameObject> healthUiObj;
    Ref<GameObject> firstSuccessfulldb;
    Ref<GameObject> missionSuccessfullPanel;
    Ref<GameObject> gameOverPanel;
    Ref<GameObject> controlsObj;
    Ref<GameObject> tutorialCompleteFinalPanel;
    Ref<GameObject> micBtn;
    Ref<GameObject> speakerBtn;
    Ref<GameObject> chatBtn;
    Ref<GameObject> spactatePlayerStick;
    Ref<GameObject> btnRevive;      // revive by rewarded ad
    Ref<GameObject> btnReviveCash;  // revive for coins
    Ref<GameObject> gameCompleteNameContent;
    Ref<GameObject> gameCompleteNameContentInfo;
    Ref<GameObject> chatTextHistory;  // the line copied into the history
    Ref<GameObject> chatTextHistoryParent;
    Ref<GameObject> parentCanvas;
    Ref<GameObject> spectateButton;
    Ref<GameObject> lobbyButton;
    Ref<Text> chatText;
    std::vector<Ref<GameObject>> objectToDisable;  // visible exactly when the game-over panel is
    std::vector<Ref<GameObject>> objectToDisableForSpectating;
    Ref<Image> intractedEnemyHealth;  // fill bar; its parent object is the enemy-health panel
    Ref<Text> intractedEnemyName;
    Ref<Image> playerHealth;
    std::string PlayerbigFootIcon;  // sprite of a Bigfoot player's health icon
    Ref<Text> grenadeAmmo;
    Ref<Text> weaponAmmo;
    Ref<Text> itemPickText;
    Ref<Text> shopCoinsText;
    Ref<Text> CoinsText;
    Ref<Text> trapsInHandText;
    Ref<Text> baitInHandText;
    Ref<Text> healthkitsInHandText;
    Ref<Text> hungerItemInHandText;
    Ref<Text> thirstItemInHandText;
    Ref<Text> playerConnectingStatus;
    Ref<Text> playerCountDisplayer;
    Ref<Text> region;
    Ref<Text> playerInRoom;
    std::vector<int32_t> freeItemsToSpawn;  // indices into allItemsInGame
    std::vector<ItemSpawnPosition> ItemSpawnPositions;
    std::vector<std::string> allItemsInGame;  // networked item template names
    Ref<GameObject> TeamSelectPopup;
    Ref<GameObject> ChatInputField;
    int32_t bigmonsterKillCount = 0;
    bool gollemKilled = false;
    bool deamonKilled = false;
    bool warewolfKilled = false;
    bool bigfootkilled = false;
    Color gcFirstPosition = Color::white();
    Color gcSecondPosition = Color::white();
    Color gcThirdPosition = Color::white();
    Color gcMyColor = Color::white();
    Ref<GameObject> safeZone;
    Ref<Canvas> HudCanvas;
    bool isLeftLobby = false;
    bool isGamePaused = false;
    Ref<Text> cointextOnGamecomplete;
    int32_t rewardValue = 1000;

    // The HUD of the current match on this device; null when there is none.
    static UIManager* instance();

    // --- Engine hooks -------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // --- Operations ---------------------------------------------------------------------
    // Shows (status) or hides the enemy-health panel; a pending hide is dropped. Showing
    // sets the name and the fill enemyHealth / enemyMaxHealth (empty for a maximum that is
    // not positive) and hides the panel 5 s later. `enemyIcon` is not used.
    void ToggleInteractedEnemyHealth(bool status, const std::string& name, float enemyHealth,
                                     float enemyMaxHealth, const std::string& enemyIcon);
    void DisableInteractedEnemyHealth();
    // With a match manager and a local avatar: both coin texts show the balance.
    void UpdateCoinsText();
    void OnCoinsChanged(const CoinChange& change) override;
    // A chat line: `chatText` = sender + " : " + message, shown anew; a copy of the history
    // line with that text is added under the history parent.
    void ShowMessage(const std::string& message, const std::string& senderName);
    // The death step's HUD part: the controls show exactly when `isActive`; the game-over
    // routine follows. `msg` and `type` are not used.
    void PlayerDead(const std::string& msg, bool isActive, int type);
    void BigFootDead(const std::string& msg, bool isActive, int type);
    // Mission complete: its panel, the tutorial's final panel when the tutorial hunt ran
    // and the tutorial is now complete, an interstitial when there is an ad manager.
    void GameCompletedDBFinal();
    // Back to the menu: marks that the player left through the HUD, leaves the room,
    // disconnects and loads "Menu" one frame later; an interstitial when `showAds` and an
    // ad manager exists. Only the first call acts: the room-left callback that follows a
    // lobby-button press (and any second press) changes nothing more.
    void GoToLobby(bool showAds);
    void GamePaused(bool active);
    // A rewarded ad of reward type "doubleReward" worth `rewardValue`; the reward dispatch
    // adds the coins when it completes. Nothing without an ad manager (logged).
    void DoubleReward();
    // Hides the gameplay tutorial's interface objects 18 and 19.
    void DisableHealthIconBigfootTutorial();
    // Sorting by kills, most first: 0 when either player has no (whole-number) "Kills";
    // otherwise player2's kills - player1's (saturated to the int32 range).
    static int GetSortPlayerByKills(const NetPlayer& player1, const NetPlayer& player2);

    // The game-over routine (2 s after a death): hides the local avatar, offers one revive
    // (by rewarded ad in the offline game with an ad ready, else for coins), shows the
    // game-over panel unless `isActive`, hides the body's own canvas and sets every
    // objectToDisable visible exactly when the panel is (not `isActive`).
    Routine GameFailed(bool isActive);

    // The enemy-health panel (the fill bar's parent), or null.
    GameObject* EnemyHealthPanel() const;
    // Whether a return to the menu is under way.
    bool returningToMenu() const { return returningToMenu_; }

  private:
    void ShowRegion();
    void ApplyGameMode();
    void ApplyRoomOptions();
    void ShowPlayersInRoom();
    void HideHealOffers() override;
    Routine LoadMenuNextFrame();

    bool returningToMenu_ = false;
};

}  // namespace pinehunt

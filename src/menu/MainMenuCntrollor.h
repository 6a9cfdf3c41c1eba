#pragma once
// The main menu, hub of the "Menu" scene: it chooses the game mode and hands the start
// over to matchmaking, applies the stored environment theme, and serves what other
// components ask of the menu: the loadout's sounds, coin display and low-on-coins panel
// (loadoutMenuPort) and the rewarded-ad dispatch's free coins and trial-weapon notice
// (menuRewardsPort), both bound for as long as the menu is enabled.
//
// Life cycle:
//   Awake     becomes the device's instance (the first live one keeps it; a destroyed one
//             counts as absent) and stores "isSinglePlayer" = false.
//   OnEnable / OnDisable   bind / unbind loadoutMenuPort and menuRewardsPort.
//   Start     shows every theme's lock and disables its animator, then unlocks and applies
//             the stored theme ("themeNumber"; one the scene has no lock for is replaced by
//             theme 1, logged); isPLayingSinglePlayer = false and "_PlayTutorialHuntOnline"
//             = false; asks the summary panel for its popup (menuSummaryPort).
//
// StartMatch dispatches modeSelected 0..5 through matchmakingPort once: a second press
// while that start is pending does nothing. The start stays pending until the player
// chooses a mode again (SelectGameMode) or kStartPendingSeconds pass without the menu
// being left (matchmaking that failed or went nowhere). Mode 6 opens the room list and
// asks nothing of matchmaking.
//
// The statics modeSelected and isPLayingSinglePlayer live per device for the run.
// Scene-set fields may be missing; a step that would touch one is skipped. Main loop only.

#include <cstdint>
#include <string>
#include <vector>

#include "menu/LoadoutMenuPort.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "profile/RewardPorts.h"

namespace pinehunt {

class Animator;

class MainMenuCntrollor : public Component, public LoadoutMenuPort, public MenuRewardsPort {
  public:
    static constexpr int kModeSinglePlayer = 0;
    static constexpr int kModeCoop = 1;
    static constexpr int kModeIAmBigfoot = 2;
    static constexpr int kModeFriendRoom = 3;
    static constexpr int kModeJoinFriend = 4;
    static constexpr int kModeCustomRoom = 5;
    static constexpr int kModeRoomList = 6;
    static constexpr int kDefaultTheme = 1;
    static constexpr int32_t kFreeCoins = 2000;
    static constexpr float kStartPendingSeconds = 15;
    static constexpr const char* kFreeCoinsPopup = "popup";
    static constexpr const char* kFreeCoinsHeading = "succesful";
    static constexpr const char* kFreeCoinsText = "2000 free coins have been rewarded!";

    // --- Fields (declared order; scene-set) ------------------------------------------
    std::vector<Ref<GameObject>> lockImages;  // one per environment theme
    std::vector<Ref<Animator>> myAnimators;   // same indexing
    Ref<GameObject> CustomOptionsPanel;
    Ref<GameObject> PlayWithFriendPanel;
    Ref<GameObject> QuickPlayPanel;
    Ref<GameObject> mainmenuPanel;
    Ref<GameObject> roomListPanel;
    Ref<GameObject> SelectionPanel;
    Ref<GameObject> lowOnCoinsPanel;
    Ref<GameObject> testWeaponUnlocked;

    // --- Statics (per device) ----------------------------------------------------------
    static MainMenuCntrollor* instance();
    static int32_t modeSelected();
    static void modeSelected(int32_t mode);
    static bool isPLayingSinglePlayer();
    static void isPLayingSinglePlayer(bool value);

    // --- Engine hooks --------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- Bound to the menu's buttons -----------------------------------------------------
    void OnCustomPlay();
    void OnPlayWithFriend();
    void OnIAmBigfoot();
    // modeSelected = gamemode; the loadout panel shown, the main menu panel hidden.
    void SelectGameMode(int gamemode);
    void StartMatch();
    void SelectEnviornmentTheme(int id);
    void RateUs();
    void MoreGames();
    void PrivacyPolicy();
    void ShowAd();
    void QuitGame();
    // A rewarded ad of reward type `rewardType` (the free-coins button carries
    // "free_coins"), when the ad manager exists.
    void OnRewardedAd(const std::string& rewardType);
    void LogsEvent(const std::string& log);

    // Whether a start is pending (StartMatch sent and not yet released).
    bool startPending() const { return startPending_; }

    // --- LoadoutMenuPort -----------------------------------------------------------------
    void PlayClickSound() override;
    void BuySuccess() override;
    void BuyFail() override;
    void PlayGunSound(int index) override;
    void UpdateCoins() override;
    void ShowLowOnCoinsPanel() override;

    // --- MenuRewardsPort -----------------------------------------------------------------
    // 2000 coins through the coin ledger, every coin text refreshed, the "popup" window.
    void OnFreeCoins() override;
    void ShowTestWeaponUnlocked() override;

  private:
    int StoredThemeOrDefault() const;
    void OpenRoomList();
    void OpenLink(const std::string& which, bool privacy);

    bool startPending_ = false;
};

}  // namespace pinehunt

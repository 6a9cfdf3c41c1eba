#pragma once
// The player's profile: static operations over the current device's key-value store
// (coins, owned and equipped weapons, characters and camouflages, tutorial flags and a few
// settings), the run-wide match tallies, and the dispatch of rewarded-ad rewards.
//
// Every member is static and acts on the current device; a property is a pair of
// overloads, Name() reads and Name(value) writes. Writes are not flushed one by one: the
// store saves when the application pauses or quits (SetObjectiveStatus flushes).
// Everything here runs on the main loop.

#include <cstdint>
#include <string>

#include "platform/engine/Event.h"

namespace pinehunt {

class Constants {
  public:
    Constants() = delete;

    // The kind of match being played on this device (not the networked GameMode).
    enum class GameMode { SinglePlayer = 0, coops = 1, IamBigfoot = 2 };

    static constexpr int defaultCoins = 10000;
    static constexpr float defaultVolume = 1;
    static constexpr float defualtSensitivity = 2;
    static constexpr int defaultWeaponCount = 1;
    static constexpr int defaultCurrentWeapon = 1;
    static constexpr int defaultCurrentCharacterEquipped = 9;
    static constexpr int defaultHungerItem = 0;
    static constexpr int defaultThirstItem = 0;
    static constexpr int defaultMedkit = 0;
    static constexpr int defaultTrap = 0;
    static constexpr int defaultMeatBait = 0;
    static constexpr bool defaultNightVisionGoggles = false;

    // Stored properties ----------------------------------------------------------------------
    // Coins below 0 are stored as 0. The setter is the coin ledger's Set (an entry with
    // reason "set"); every other change goes through CoinLedger::Change with its reason.
    static int Coins();
    static void Coins(int value);

    static bool PlayedGameOnce();
    static void PlayedGameOnce(bool value);
    static bool IsGameplayTutorialComplete();
    static void IsGameplayTutorialComplete(bool value);
    static bool PlayTutorialHuntOnline();
    static void PlayTutorialHuntOnline(bool value);
    static bool IsSinglePlayer();
    static void IsSinglePlayer(bool value);
    static float Volume();
    static void Volume(float value);
    static float Sensitivity();
    static void Sensitivity(float value);
    // The five item stocks: below 0 stored as 0.
    static int HungerItem();
    static void HungerItem(int value);
    static int ThirstItem();
    static void ThirstItem(int value);
    static int Medkit();
    static void Medkit(int value);
    static int Trap();
    static void Trap(int value);
    static int Meatbait();
    static void Meatbait(int value);
    static bool NightVisionGogglesPurchased();
    static void NightVisionGogglesPurchased(bool value);
    // The equipped weapon's slot in the match weapon set: below 2 stored as 1.
    static int CurrentWeaponEquipped();
    static void CurrentWeaponEquipped(int value);
    static int WeaponCount();
    static void WeaponCount(int value);
    static int CharacterEquipped();
    static void CharacterEquipped(int value);
    static bool IsAutoRegion();
    static void IsAutoRegion(bool value);

    // True for coops and IamBigfoot.
    static bool IsOnlineGame();

    // Indexed operations (status numbers are stored unchanged; true reads only from 1) -------
    static bool GetObjectiveStatus(int32_t ActNumber, int32_t ObjectiveNumber);
    static void SetObjectiveStatus(int32_t ActNumber, int32_t ObjectiveNumber, int32_t status);
    static bool IsCamoPurchased(int32_t weaponIndex, int32_t camoIndex);
    static void SetCamoPurchase(int32_t weaponIndex, int32_t camoIndex);
    // An absent key first stores `defaultCamo`, so the first default asked for sticks.
    static int GetCurrentCamoEquipped(int32_t Weapon, int32_t defaultCamo);
    static void SetCurrentCamoEquipped(int32_t Weapon, int32_t Camo);
    static int GetWeaponAmmo(int32_t weaponIndex, int32_t defaultAmmo);
    static int GetWeaponAmmo(int32_t weaponIndex);  // default 12
    static void SetWeaponAmmo(int32_t ammo, int32_t weaponIndex);
    static bool IsWeaponPurchased(int32_t weaponIndex);
    static void SetWeaponPurchaseStatus(int32_t weaponIndex, int32_t status);
    static bool IsWeaponEquipped(int32_t weaponIndex);
    static void SetWeaponEquipStatus(int32_t weaponIndex, int32_t status);
    static bool IsCharacterPurchased(int32_t characterIndex);
    static void SetCharacterPurchaseStatus(int32_t characterIndex, int32_t status);

    // Run-wide values: not stored, one set per device for the run of the application ------
    struct RunValues {
        bool cameFromGameplay = false;
        int32_t killCountFeralPig = 0;
        int32_t killCountWolf = 0;
        int32_t killCountBear = 0;
        int32_t killCountPlayer = 0;
        int32_t questCompletedCount = 0;
        int32_t questCompletedCash = 0;
        int32_t monsterKilledCash = 0;
        int32_t bigfootKillCount = 0;
        int32_t gollemKillCount = 0;
        int32_t warewolfKillCount = 0;
        int32_t deamonLoardKillCount = 0;
        // Raised by the dispatch for "EventReward"; an unlock offer replaces all listeners
        // by its own before it asks for the ad.
        Event<> onRewardComplete;
        // Declared for button bindings; nothing raises it.
        Event<> OnRewardedAdComplete;
        GameMode currentGameMode = GameMode::SinglePlayer;
    };
    static RunValues& run();
    // The eleven match tallies back to 0 (a match manager does this when it is created).
    static void ResetMatchTallies();

    // Rewarded ads (main loop only; the ad hand-off calls these) ----------------------------
    // Grants what a completed rewarded ad earned. The type is matched exactly, letter case
    // included; an unknown type does nothing. Rewards for components that are not there
    // (see RewardPorts.h) are skipped; the popups are still shown. "FreeCoins" (the match
    // shop's ad) adds kInMatchFreeCoins through the coin ledger, whose listeners rewrite
    // the coin texts, and says so.
    static constexpr int kInMatchFreeCoins = 2000;
    static void RewardedAd(const std::string& _rewardType, int _reward);
    // A rewarded ad that failed or was closed early: for "cash" tells the player why; in
    // every case sets the time scale back to 1.
    static void RewardedAdFailedShow(const std::string& _rewardType, int _reward,
                                     bool UserClosedAd);
};

}  // namespace pinehunt

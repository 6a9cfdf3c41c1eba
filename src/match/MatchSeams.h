#pragma once
// Where the match reaches components that other parts of the game provide and that may be
// missing from a build or a scene: the ad manager and its analytics, the creature and bot
// population, the weapon-test offer, weapon camouflages, the tutorial, the lobby's pop-in
// notifications and the touch-control layout. (The in-match quests are the match
// manager's own, with the quest content the match scene gives it.)
//
// One set per device (MatchSeams::Current()). Each hook is empty until its provider binds
// it (when the provider is enabled; it clears it when disabled). The match checks a hook
// before every use: an absent hook skips that step, and where the game would have acted
// the match logs a warning naming what is missing. Hooks run on the main loop with the
// device current; a hook may call back into the match.

#include <functional>
#include <optional>
#include <string>

#include "platform/net/NetTypes.h"

namespace pinehunt {

class CreatureAI;
class Weapon;

struct MatchSeams {
    // --- Ad manager (its presence, interstitials, rewarded ads, analytics) ---------------
    // Bound while an ad manager exists on the device; "the ad manager exists" reads this.
    std::function<void(bool)> ShowAds;  // ShowAds(false): an interstitial
    std::function<void(const std::string& rewardType, int amount)> ShowRewardedAd;
    std::function<bool()> IsRewardedAdReady;
    // Logs one analytics event by name.
    std::function<void(const std::string&)> LogAnalyticsEvent;

    // --- Population (creature list AllBotsBigFoot, bot list AIPlayerBots) ---------------
    // The creature in population slot `slot`, or null.
    std::function<CreatureAI*(int slot)> CreatureInSlot;
    // Re-initialises every object tagged "Flesh" that has a bot behaviour (its Init).
    std::function<void()> ResetAI;
    // After a master hand-over: every bot gets back its waypoint group and its Init.
    std::function<void()> RestartBots;
    // Creature slot `slot` runs away (it has just hit a hunter).
    std::function<void(int slot)> RunAway;
    // The four monsters' health sent to a newcomer (slots 0 to 3).
    std::function<void(PlayerRef newcomer)> SendDataToBeSynced;

    // --- Weapon-test offer of the selection panel ----------------------------------------
    struct TestWeapon {
        int gameplayWeaponIndex = -1;  // slot in the match weapon set
        int camoIndexToTest = -1;
    };
    // The offer when UseTestingWeapon is set; none otherwise.
    std::function<std::optional<TestWeapon>()> TestingWeapon;

    // --- Weapon camouflages --------------------------------------------------------------
    // The camouflage last applied to the weapon (appliedChemo); none when it has no applier.
    std::function<std::optional<int>(Weapon&)> AppliedCamo;
    // ApplyCamoWeapon(): the weapon's stored equipped camouflage.
    std::function<void(Weapon&)> ApplyStoredCamo;
    // ApplyCamoWeapon(camonumber).
    std::function<void(Weapon&, int camonumber)> ApplyCamo;

    // --- Gameplay tutorial ---------------------------------------------------------------
    std::function<void()> StartGameplayTutorial;

    // --- Lobby notifications -------------------------------------------------------------
    // NoticificationManager.AddNoticification(heading, description): queued pop-in.
    std::function<void(const std::string& heading, const std::string& description)>
        AddNoticification;

    // --- Connection manager -------------------------------------------------------------
    // Sets NetworkConnectionManager.iskicked: the room was lost without the leave button.
    std::function<void()> MarkKicked;

    // --- Touch-control layout ------------------------------------------------------------
    // Shows or hides control button `button` of the layout manager's uiButtons.
    std::function<void(int button, bool visible)> SetLayoutButtonVisible;

    // The current device's set.
    static MatchSeams& Current();
};

}  // namespace pinehunt

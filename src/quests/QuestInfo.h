#pragma once
// One quest, as authored with the game content: its texts, its reward and how many
// progress steps complete it. A plain record; the progress lives in the device store
// (QuestData).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace pinehunt {

struct QuestInfo {
    // Once complete, the quest is never drawn again (daily and in-game draws).
    bool useOnlyOnce = false;
    // The task (what to do): shown while in progress and in notifications.
    std::string QuestLockedDecription;
    // The reward: shown in place of the task once complete, and as a row's reward line.
    std::string QuestUnlockDescription;
    // Sprite name of the reward's picture in a game-quest row.
    std::string rewardImage;
    int32_t Rewardcash = -1;         // coins paid on reward; -1 = none
    int32_t weaponNumber = -1;       // weapon unlocked on reward; -1 = none
    int32_t chemoWeaponNumber = -1;  // the weapon whose camouflage is unlocked
    int32_t chemoNumber = -1;        // camouflage of chemoWeaponNumber unlocked; -1 = none
    // Steps that complete the quest (a whole number); 0 or less means one step.
    float completeCounter = 0;

    // The step count as stored: completeCounter truncated towards zero (limited to
    // +-1e9, so an authored value outside the integer range cannot wrap).
    int32_t StepCount() const {
        if (std::isnan(completeCounter)) return 0;
        return static_cast<int32_t>(std::clamp(completeCounter, -1e9f, 1e9f));
    }
};

}  // namespace pinehunt

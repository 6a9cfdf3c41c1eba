#pragma once
// One quest set (the daily set or the game set) and its progress in the device store.
//
// The set itself is immutable content, shared read-only by every device; every operation
// reads and writes the current device's store under the set's prefix (`<p>` below):
//   <p>"CompleteCount_"<n>  steps still missing (default: the quest's step count)
//   <p>"quest_"<n>          1 = complete
//   <p>"questReward_"<n>    1 = reward given
// and the unprefixed "DailyQuestIndex0_", "DailyQuestIndex1_", "QuestIndexInGame".
//
// A quest number that names no quest of the set (a stored index out of range, a caller's
// mistake) is logged and ignored: reads give "not complete" and 0 steps, writes do nothing.
// Everything runs on the main loop of the current device; the draws use its random
// generator, so a seeded run draws the same quests.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "quests/QuestInfo.h"

namespace pinehunt {

// The main monsters already killed in this match (the match HUD's flags); the in-game
// draw does not offer a monster quest whose monster is dead.
struct MonstersKilledThisMatch {
    bool bigfootkilled = false;   // quest 0
    bool deamonKilled = false;    // quest 1
    bool gollemKilled = false;    // quest 2
    bool warewolfKilled = false;  // quest 3
};

class QuestData {
  public:
    static constexpr const char* kDailyPrefix = "Daily";

    std::vector<QuestInfo> questInfo;
    std::string questPrefix;
    Color questCompleteColor = Color::green();
    Color questInProgressColor = Color::white();
    Color questHeadingColor = Color::white();

    int32_t questCount() const { return static_cast<int32_t>(questInfo.size()); }
    // The quest, or null (not logged) when the number names none.
    const QuestInfo* Quest(int32_t questNumber) const;
    bool isDailySet() const { return questPrefix == kDailyPrefix; }

    // --- Stored progress ----------------------------------------------------------------
    int32_t GetQuestCount(int32_t questNumber) const;
    bool isQuestComplete(int32_t questNumber) const;
    bool isRewardTaken(int32_t questNumber) const;
    // One progress step; true only on the step that completes the quest. In the daily set
    // only the two daily quests and the in-game quest advance; a complete quest does not.
    bool SetQuestComplete(int32_t questNumber) const;
    // Grants the reward (coins, then the weapon, then the camouflage) and marks it given.
    // It does not look at the reward flag: claiming twice is the caller's to prevent.
    void SetRewardGiven(int32_t questNumber) const;
    // Display order: complete and unclaimed, then in progress, then claimed; ascending
    // quest number within each group.
    std::vector<int32_t> GetGameQuestIndex() const;

    // --- The quests of the day and of the match (unprefixed keys) ----------------------
    static int32_t DailyQuestIndex0();
    static void DailyQuestIndex0(int32_t value);
    static int32_t DailyQuestIndex1();
    static void DailyQuestIndex1(int32_t value);
    static int32_t QuestIndexInGame();
    static void QuestIndexInGame(int32_t value);

    // Draws two different daily quests, neither a complete use-only-once quest, and puts
    // each back to in progress with its full step count. With fewer than two such quests
    // nothing is drawn (logged) and the day keeps its quests.
    void SetDailyQuestIndex() const;
    // Draws the in-game quest: not a complete use-only-once quest, neither daily quest, not
    // the current in-game quest, and no monster quest whose monster is dead. The drawn
    // quest goes back to in progress. False (logged) when none is eligible: the match keeps
    // its quest.
    bool SetQuestIndexInGame(const MonstersKilledThisMatch& killed = {}) const;

    // --- Progress as the panel and the match show it -----------------------------------
    struct Progress {
        std::string text;  // "done / steps", or "0 / 1" for a quest without a step count
        float fill = 0;    // done / steps
    };
    Progress GetProgress(int32_t questNumber) const;

  private:
    bool Eligible(int32_t questNumber) const;
    // Back to in progress with the full step count; the reward flag is cleared too, so a
    // quest claimed on an earlier day can be earned again.
    void ResetProgress(int32_t questNumber) const;
    const QuestInfo* CheckedQuest(int32_t questNumber, const char* operation) const;
};

// A float as the game prints counts: whole numbers without decimals ("3"), others in
// their shortest form ("2.5").
std::string QuestNumberText(float value);

}  // namespace pinehunt

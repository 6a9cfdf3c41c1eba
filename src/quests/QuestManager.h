#pragma once
// The menu's quest panel: the two daily slots, two game slots and the scrollable list of
// game-quest rows, with their claim buttons. One per menu scene, reached through
// QuestManager::instance() (the latest panel started; cleared when it is destroyed).
//
// Life cycle:
//   Start   becomes the instance; creates one row per game quest from the row template
//           under `questItemInfoContainer` (each made active); runs the new-day rule
//           (GenerateDailyQuest); refreshes the daily slots, then the game slots and list.
//   Claims  refresh the slots they belong to; nothing else refreshes the panel.
//
// The new-day rule: a new day has begun when today's local calendar date (LocalDate) is
// later than that of "lastDailyTaskDate" (absent: yesterday). Then the moment is stored
// and two daily quests are drawn. A stored date that cannot be read counts as a new day,
// and so do stored daily quest numbers that name no quest of the set (or the same quest
// twice); both are logged.
//
// Every widget field may be empty (that part is skipped); a panel without its two quest
// sets does nothing but log an error. The panel's colours are always the game set's.
// Everything runs on the main loop of the panel's device.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "quests/LocalDate.h"

namespace pinehunt {

class Button;
class GameObject;
class Image;
class QuestData;
class QuestItemInfo;
class Text;

class QuestManager : public Component {
  public:
    // --- Scene-set references -----------------------------------------------------------
    std::shared_ptr<const QuestData> dailyQuestData;
    std::shared_ptr<const QuestData> GameQuestData;

    Ref<Text> gameQuestInfo1, gameQuestInfo2;
    Ref<GameObject> gameQuestCheckbox1, gameQuestCheckbox2;  // parent: the "done" frame
    Ref<GameObject> gameQuestClaim1, gameQuestClaim2;
    Ref<Text> gameQuestProgress1, gameQuestProgress2;
    Ref<Image> gameQuestProgressBar1, gameQuestProgressBar2;

    Ref<Text> dailyQuestInfo1, dailyQuestInfo2;
    Ref<GameObject> dailyQuestCheckbox1, dailyQuestCheckbox2;  // parent: the "done" frame
    Ref<Button> dailyQuestClaim1, dailyQuestClaim2;
    Ref<Text> dailyQuestProgress1, dailyQuestProgress2;
    Ref<Image> dailyQuestProgressBar1, dailyQuestProgressBar2;

    // The row template's name (an object template holding a QuestItemInfo) and the
    // list's parent.
    std::string questItemInfoTemplate;
    Ref<GameObject> questItemInfoContainer;

    // --- Built at run time --------------------------------------------------------------
    std::vector<Ref<QuestItemInfo>> questItemInfo;  // one row per game quest
    std::vector<int32_t> gameQuest;                 // display order of the last refresh

    // The panel of the current device's menu; null when there is none.
    static QuestManager* instance();

    void Start() override;
    void OnDestroy() override;

    // "lastDailyTaskDate": absent reads as yesterday (now minus one day); a stored text
    // that is not a date reads as none (logged).
    std::optional<LocalDateTime> LastDailyTaskDate() const;
    void LastDailyTaskDate(const LocalDateTime& moment);

    // Rebuilds the list: earlier rows are destroyed, then one row per game quest.
    void GenerateQuestItemInfo();
    // The new-day rule (see above).
    void GenerateDailyQuest();
    void CheckDailyQuestButton();
    void CheckGameQuestButton();

    // Bound to the two daily claim buttons: 0 = first slot, 1 = second. Any other number
    // claims nothing; only a complete, unclaimed quest is paid (logged otherwise). The
    // daily slots are refreshed in every case.
    void ClaimDailyReward(int32_t claimNumber);
    // Claims the game quest shown at display position `claimNumber` (the two game slots
    // are positions 0 and 1); then the game slots and list are refreshed (re-sorted).
    void ClaimGameReward(int32_t claimNumber);

  private:
    bool HasSets(const char* operation) const;
    // Pays the quest's reward when it is complete and unclaimed.
    bool Claim(const QuestData& set, int32_t questNumber);
    bool StoredDailyQuestsValid() const;
};

}  // namespace pinehunt

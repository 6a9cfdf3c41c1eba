#pragma once
// One row of the menu's game-quest list. The quest panel (QuestManager) creates one row
// per game quest from its row template and fills it on every refresh; rows are re-sorted,
// so a row shows whichever quest is at its position of the display order.
//
// Its claim button is bound to ClaimReward, which claims the quest at row position
// `claimIndex` through QuestManager::instance() (nothing, logged, without a panel).

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Button;
class GameObject;
class Image;
class QuestData;
class Text;

class QuestItemInfo : public Component {
  public:
    int32_t claimIndex = 0;
    Ref<Text> gameQuestInfo;    // task text
    Ref<Text> gameQuestReward;  // reward text
    Ref<GameObject> btnGo;      // shown, with its parent, while the quest is in progress
    Ref<Button> gameQuestClaim;
    Ref<Image> rewardImage;
    Ref<Text> questProgress;
    Ref<Image> questProgressBar;

    // Remembers the bar colour the row was authored with.
    void Awake() override;

    // Bound to the claim button.
    void ClaimReward();

    // Shows quest `questNumber` of `set` at row position `position`. Colours come from
    // `colours` (the game set). A row that shows an in-progress quest gets its authored bar
    // colour back, since the row may have shown a claimed quest (invisible bar) before.
    void Show(const QuestData& set, int32_t questNumber, int32_t position,
              const QuestData& colours);

  private:
    Color authoredBarColor_ = Color::white();
};

}  // namespace pinehunt

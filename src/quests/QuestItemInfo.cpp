/*
 * Fills one row of the game-quest list from a quest's stored state and passes a press of its claim
 * button to the quest panel. Show puts the row into one of three states: in progress, complete and
 * unclaimed, or claimed. Widgets that are not set are skipped.
 */
#include "quests/QuestItemInfo.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "quests/QuestData.h"
#include "quests/QuestManager.h"

namespace pinehunt {

namespace {

void SetActive(GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

}  // namespace

void QuestItemInfo::Awake() {
    // Has to run before the first Show changes the bar; otherwise the authored colour is lost.
    if (Image* bar = questProgressBar.get()) authoredBarColor_ = bar->color;
}

void QuestItemInfo::ClaimReward() {
    QuestManager* panel = QuestManager::instance();
    if (panel == nullptr) {
        Log::Error("a game-quest row was claimed, but there is no quest panel");
        return;
    }
    // Passes a row position, not a quest number; the panel looks the quest up in its current
    // display order.
    panel->ClaimGameReward(claimIndex);
}

void QuestItemInfo::Show(const QuestData& set, int32_t questNumber, int32_t position,
                         const QuestData& colours) {
    const QuestInfo* quest = set.Quest(questNumber);
    if (quest == nullptr) {
        Log::Error("game-quest row {}: quest {} is not in the set", position, questNumber);
        return;
    }
    if (Text* t = gameQuestInfo.get()) t->text = quest->QuestLockedDecription;
    if (Text* t = gameQuestReward.get()) t->text = quest->QuestUnlockDescription;
    if (Image* i = rewardImage.get()) i->sprite = quest->rewardImage;
    const QuestData::Progress progress = set.GetProgress(questNumber);
    if (Text* t = questProgress.get()) t->text = progress.text;
    Image* bar = questProgressBar.get();
    if (bar != nullptr) bar->setFillAmount(progress.fill);

    GameObject* claim = gameQuestClaim ? &gameQuestClaim->gameObject() : nullptr;
    GameObject* go = btnGo.get();
    if (!set.isQuestComplete(questNumber)) {
        SetActive(claim, false);
        if (go != nullptr) {
            if (Transform* parent = go->transform().parent()) parent->gameObject().SetActive(true);
            go->SetActive(true);
        }
        if (bar != nullptr) bar->color = authoredBarColor_;
        return;
    }
    SetActive(claim, true);
    SetActive(go, false);
    // Replaces the step text written above, for claimed and unclaimed quests alike.
    if (Text* t = questProgress.get()) t->text = "Complete";
    const bool claimed = set.isRewardTaken(questNumber);
    if (Button* b = gameQuestClaim.get()) b->interactable = !claimed;
    // A claimed row keeps its old index, which is harmless to the display because its button was
    // just made non-interactable.
    if (!claimed) claimIndex = position;
    if (bar != nullptr) {
        if (claimed) {
            bar->color = Color{1, 1, 1, 0};
        } else {
            // GetProgress gives a fill of 0 for a quest without a step count even when it is
            // complete, so the full bar is set explicitly.
            bar->setFillAmount(1);
            bar->color = colours.questHeadingColor;
        }
    }
}

}  // namespace pinehunt

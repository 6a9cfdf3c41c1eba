/*
 * Runs the quest panel: it draws new daily quests when the calendar day changes, shows the daily
 * and game quests, and pays out claims. Start registers the panel for its device, builds the rows,
 * makes the daily draw if one is due and then refreshes both halves. The game half caches its
 * display order in gameQuest, and a claim by position is resolved through that cache. Each claim
 * ends in a refresh, so the widgets and the cache follow the store. Public steps first check with
 * HasSets that both quest sets are present.
 */
#include "quests/QuestManager.h"

#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "profile/StoredKeys.h"
#include "quests/QuestData.h"
#include "quests/QuestItemInfo.h"

namespace pinehunt {

namespace {

const DeviceLocal<Ref<QuestManager>> g_questManager;

void SetActive(GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

// The widgets of one daily or game slot.
struct Slot {
    Text* info;
    GameObject* checkbox;  // its parent is the "done" frame
    GameObject* claim;
    Text* progress;
    Image* bar;
};

// Null when the checkbox or its parent is missing, which SetActive accepts.
GameObject* DoneFrame(GameObject* checkbox) {
    if (checkbox == nullptr) return nullptr;
    Transform* parent = checkbox->transform().parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

// A slot is reused for different quests and states, so each branch also undoes what another may
// have left: the in-progress branch, for example, hides the claim button and the done frame and
// shows the progress text again. The colours come from a separate set because the daily slots use
// those of the game set.
void ShowSlot(const Slot& slot, const QuestData& set, int32_t questNumber,
              const QuestData& colours) {
    const QuestInfo* quest = set.Quest(questNumber);
    if (quest == nullptr) {
        Log::Error("quest slot: quest {} is not in the set \"{}\"", questNumber, set.questPrefix);
        return;
    }
    const QuestData::Progress progress = set.GetProgress(questNumber);
    if (slot.progress != nullptr) slot.progress->text = progress.text;
    if (slot.bar != nullptr) slot.bar->setFillAmount(progress.fill);

    GameObject* frame = DoneFrame(slot.checkbox);
    if (!set.isQuestComplete(questNumber)) {
        if (slot.info != nullptr) slot.info->text = quest->QuestLockedDecription;
        SetActive(slot.claim, false);
        SetActive(frame, false);
        SetActive(slot.checkbox, false);
        if (slot.progress != nullptr) slot.progress->gameObject().SetActive(true);
        if (slot.bar != nullptr) slot.bar->color = colours.questInProgressColor;
        return;
    }
    if (slot.info != nullptr) slot.info->text = quest->QuestUnlockDescription;
    if (slot.progress != nullptr) slot.progress->gameObject().SetActive(false);
    if (slot.bar != nullptr) slot.bar->color = colours.questCompleteColor;
    if (!set.isRewardTaken(questNumber)) {
        SetActive(slot.claim, true);
        SetActive(frame, false);
        // A complete quest without a step count still has a fill of 0 from GetProgress, so the bar
        // is filled here.
        if (slot.bar != nullptr) slot.bar->setFillAmount(1);
    } else {
        SetActive(slot.claim, false);
        SetActive(frame, true);
        SetActive(slot.checkbox, true);
    }
}

GameObject* ObjectOf(const Ref<Button>& button) {
    return button ? &button->gameObject() : nullptr;
}

}  // namespace

QuestManager* QuestManager::instance() {
    // The first get() reaches the current device's slot, the second the panel it refers to. The
    // result is null before a panel's Start and after its OnDestroy, so callers must check it.
    return g_questManager.get().get();
}

void QuestManager::Start() {
    // Registered before the check for the sets, so a panel without them can still be found; its
    // operations then log and return.
    g_questManager.get() = Ref<QuestManager>(this);
    if (!HasSets("the quest panel")) return;
    // The order matters: the rows must exist before CheckGameQuestButton fills them, and the daily
    // draw must be done before CheckDailyQuestButton shows its result.
    GenerateQuestItemInfo();
    GenerateDailyQuest();
    CheckDailyQuestButton();
    CheckGameQuestButton();
}

void QuestManager::OnDestroy() {
    // Clears the slot only while it still names this panel, so destroying an old panel does not
    // unregister a newer one.
    if (g_questManager.get().get() == this) g_questManager.get().reset();
}

bool QuestManager::HasSets(const char* operation) const {
    if (dailyQuestData && GameQuestData) return true;
    Log::Error("{}: the quest panel has no {} set", operation,
               dailyQuestData ? "game-quest" : "daily-quest");
    return false;
}

// --- The new-day rule ----------------------------------------------------------------------

std::optional<LocalDateTime> QuestManager::LastDailyTaskDate() const {
    const StringKey& key = ProfileKeys::LastDailyTaskDate;
    // With no draw on record, yesterday stands in for the last one, so that GenerateDailyQuest
    // sees a new day and draws. An unreadable date is reported differently, as an empty result.
    if (!key.Exists()) return LocalDate::Now().AddDays(-1);
    const std::string stored = key.Read("");
    const std::optional<LocalDateTime> moment = LocalDateTime::Parse(stored);
    if (!moment) Log::Warning("the stored \"{}\" is not a date: \"{}\"", key.name, stored);
    return moment;
}

void QuestManager::LastDailyTaskDate(const LocalDateTime& moment) {
    ProfileKeys::LastDailyTaskDate.Write(moment.ToText());
}

// Dereferences the daily set, so HasSets must have succeeded first. Two equal indexes count as
// invalid, since the day needs two different quests.
bool QuestManager::StoredDailyQuestsValid() const {
    const int32_t first = QuestData::DailyQuestIndex0();
    const int32_t second = QuestData::DailyQuestIndex1();
    return dailyQuestData->Quest(first) != nullptr && dailyQuestData->Quest(second) != nullptr &&
           first != second;
}

void QuestManager::GenerateDailyQuest() {
    if (!HasSets("GenerateDailyQuest")) return;
    const LocalDateTime now = LocalDate::Now();
    const std::optional<LocalDateTime> last = LastDailyTaskDate();
    bool newDay = false;
    if (!last) {
        Log::Warning("the day of the last daily draw cannot be read; drawing the daily quests");
        newDay = true;
    } else {
        // Compares dates at midnight, not elapsed time: 23:59 and 00:01 two minutes later are
        // different days, while 00:01 and 23:59 of one date are the same. If the clock was set
        // back to an earlier date, this is false and the quests stay.
        newDay = now.Date() > last->Date();
    }
    // Checked only on the same day, because a new day replaces the stored pair anyway.
    if (!newDay && !StoredDailyQuestsValid()) {
        Log::Warning(
            "the stored daily quests ({}, {}) are not two quests of the daily set; "
            "drawing them again",
            QuestData::DailyQuestIndex0(), QuestData::DailyQuestIndex1());
        newDay = true;
    }
    if (!newDay) return;
    // The day is recorded even if the draw below finds too few quests. Another call on the same
    // date then tries again only if the stored pair is not valid.
    LastDailyTaskDate(now);
    dailyQuestData->SetDailyQuestIndex();
}

// --- Refresh -------------------------------------------------------------------------------

void QuestManager::GenerateQuestItemInfo() {
    if (!HasSets("GenerateQuestItemInfo")) return;
    // Old rows are destroyed before the list is rebuilt, so calling this again does not double
    // them. References whose row is already gone are skipped.
    for (const Ref<QuestItemInfo>& row : questItemInfo) {
        if (QuestItemInfo* r = row.get()) Destroy(r->gameObject());
    }
    questItemInfo.clear();
    Transform* container = questItemInfoContainer ? &questItemInfoContainer->transform() : nullptr;
    if (container == nullptr) Log::Warning("the quest list has no container; rows sit at the top");
    // Makes one row per display position; n is not tied to quest n, since CheckGameQuestButton
    // decides later which quest a row shows.
    for (int32_t n = 0; n < GameQuestData->questCount(); ++n) {
        GameObject* object =
            Instantiate(questItemInfoTemplate, Vector3(0), Math::Identity(), container);
        QuestItemInfo* row = object != nullptr ? object->GetComponent<QuestItemInfo>() : nullptr;
        if (row == nullptr) {
            Log::Error(
                "the quest row template \"{}\" makes no QuestItemInfo; the list has {} "
                "of {} rows",
                questItemInfoTemplate, n, GameQuestData->questCount());
            // The object just made is removed, and the rows built before it stay in use. The loop
            // stops because the next round would use the same template.
            if (object != nullptr) Destroy(*object);
            return;
        }
        object->SetActive(true);
        questItemInfo.emplace_back(row);
    }
}

void QuestManager::CheckDailyQuestButton() {
    if (!HasSets("CheckDailyQuestButton")) return;
    const Slot first{dailyQuestInfo1.get(), dailyQuestCheckbox1.get(), ObjectOf(dailyQuestClaim1),
                     dailyQuestProgress1.get(), dailyQuestProgressBar1.get()};
    const Slot second{dailyQuestInfo2.get(), dailyQuestCheckbox2.get(), ObjectOf(dailyQuestClaim2),
                      dailyQuestProgress2.get(), dailyQuestProgressBar2.get()};
    ShowSlot(first, *dailyQuestData, QuestData::DailyQuestIndex0(), *GameQuestData);
    ShowSlot(second, *dailyQuestData, QuestData::DailyQuestIndex1(), *GameQuestData);
}

void QuestManager::CheckGameQuestButton() {
    if (!HasSets("CheckGameQuestButton")) return;
    // Must be renewed together with the widgets: ClaimGameReward reads this list to find the quest
    // behind a position, so a stale order would claim another quest than the one on screen.
    gameQuest = GameQuestData->GetGameQuestIndex();
    const Slot slots[2] = {
        {gameQuestInfo1.get(), gameQuestCheckbox1.get(), gameQuestClaim1.get(),
         gameQuestProgress1.get(), gameQuestProgressBar1.get()},
        {gameQuestInfo2.get(), gameQuestCheckbox2.get(), gameQuestClaim2.get(),
         gameQuestProgress2.get(), gameQuestProgressBar2.get()},
    };
    // With fewer than two game quests, the slots left over keep their previous contents.
    for (size_t i = 0; i < 2 && i < gameQuest.size(); ++i) {
        ShowSlot(slots[i], *GameQuestData, gameQuest[i], *GameQuestData);
    }
    // The two sizes can differ, as when the row template failed part way, so both limit the loop.
    for (size_t i = 0; i < questItemInfo.size() && i < gameQuest.size(); ++i) {
        if (QuestItemInfo* row = questItemInfo[i].get()) {
            row->Show(*GameQuestData, gameQuest[i], static_cast<int32_t>(i), *GameQuestData);
        }
    }
}

// --- Claims --------------------------------------------------------------------------------

bool QuestManager::Claim(const QuestData& set, int32_t questNumber) {
    // SetRewardGiven does not check the state itself, so this test is what stops a second payment.
    // A number outside the set reads as not complete and is refused here too.
    if (!set.isQuestComplete(questNumber) || set.isRewardTaken(questNumber)) {
        Log::Warning("quest {} of \"{}\" has no reward to claim ({})", questNumber, set.questPrefix,
                     set.isQuestComplete(questNumber) ? "already claimed" : "not complete");
        return false;
    }
    set.SetRewardGiven(questNumber);
    return true;
}

void QuestManager::ClaimDailyReward(int32_t claimNumber) {
    if (!HasSets("ClaimDailyReward")) return;
    // Other claim numbers pay nothing but still refresh the slots.
    if (claimNumber == 0) {
        Claim(*dailyQuestData, QuestData::DailyQuestIndex0());
    } else if (claimNumber == 1) {
        Claim(*dailyQuestData, QuestData::DailyQuestIndex1());
    }
    CheckDailyQuestButton();
}

void QuestManager::ClaimGameReward(int32_t claimNumber) {
    if (!HasSets("ClaimGameReward")) return;
    // The sign is tested before the cast, which would turn a negative number into a huge index.
    if (claimNumber >= 0 && static_cast<size_t>(claimNumber) < gameQuest.size()) {
        Claim(*GameQuestData, gameQuest[static_cast<size_t>(claimNumber)]);
    } else {
        Log::Warning("ClaimGameReward({}): no game quest is shown there", claimNumber);
    }
    // A claim changes the order. With 1, 0, 2, 3 shown and quest 3 already claimed, claiming
    // position 0 pays quest 1, and the refresh gives 0, 2, 1, 3; position 0 now means quest 0.
    CheckGameQuestButton();
}

}  // namespace pinehunt

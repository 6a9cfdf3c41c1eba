/*
 * Keeps a quest set's progress in the device store and draws the quests of the day and of the
 * match. A draw collects the eligible quest numbers, picks from them, resets the picked quest and
 * only then stores its index. SetQuestComplete counts the missing steps down to zero and sets the
 * complete flag, after which SetRewardGiven can pay out and set the reward flag. GetGameQuestIndex
 * and GetProgress turn the same stored values into what the panel shows.
 */
#include "quests/QuestData.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

namespace K = ProfileKeys;

const QuestInfo* QuestData::Quest(int32_t questNumber) const {
    if (questNumber < 0 || questNumber >= questCount()) return nullptr;
    return &questInfo[static_cast<size_t>(questNumber)];
}

// For numbers that come from a caller or the store: the operation's name goes into the log, and a
// null result tells the caller to do nothing.
const QuestInfo* QuestData::CheckedQuest(int32_t questNumber, const char* operation) const {
    const QuestInfo* quest = Quest(questNumber);
    if (quest == nullptr) {
        Log::Error("{}: quest {} is not in the set \"{}\" ({} quests); ignored", operation,
                   questNumber, questPrefix, questCount());
    }
    return quest;
}

// --- Stored progress ---------------------------------------------------------------------

int32_t QuestData::GetQuestCount(int32_t questNumber) const {
    const QuestInfo* quest = CheckedQuest(questNumber, "GetQuestCount");
    if (quest == nullptr) return 0;
    return K::QuestCompleteCount(questPrefix, questNumber, quest->StepCount()).Read();
}

bool QuestData::isQuestComplete(int32_t questNumber) const {
    if (CheckedQuest(questNumber, "isQuestComplete") == nullptr) return false;
    return K::QuestComplete(questPrefix, questNumber).Read();
}

bool QuestData::isRewardTaken(int32_t questNumber) const {
    if (CheckedQuest(questNumber, "isRewardTaken") == nullptr) return false;
    return K::QuestReward(questPrefix, questNumber).Read();
}

bool QuestData::SetQuestComplete(int32_t questNumber) const {
    const QuestInfo* quest = CheckedQuest(questNumber, "SetQuestComplete");
    if (quest == nullptr) return false;
    if (isDailySet() && questNumber != DailyQuestIndex0() && questNumber != DailyQuestIndex1() &&
        questNumber != QuestIndexInGame()) {
        return false;
    }
    // Without this check a further step would take the count below zero, pass the test at the end
    // and report the completion a second time.
    if (isQuestComplete(questNumber)) return false;
    const IntKey count = K::QuestCompleteCount(questPrefix, questNumber, quest->StepCount());
    // A stored count far below zero must not wrap round to a large one.
    const int32_t stored = count.Read();
    const int32_t remaining = stored > INT32_MIN ? stored - 1 : INT32_MIN;
    count.Write(remaining);
    // A count of 3 goes to 2, 1 and 0, so the third call completes the quest. A quest without a
    // step count starts at 0, goes to -1 and completes on its first step.
    if (remaining > 0) return false;
    K::QuestComplete(questPrefix, questNumber).Write(true);
    return true;
}

void QuestData::SetRewardGiven(int32_t questNumber) const {
    const QuestInfo* quest = CheckedQuest(questNumber, "SetRewardGiven");
    if (quest == nullptr) return;
    // The three parts are independent, so one quest can grant several. Only -1 means none; 0 is a
    // real value for each of them.
    if (quest->Rewardcash != -1) {
        CoinLedger::Change(quest->Rewardcash, CoinReason::Quest);
    }
    if (quest->weaponNumber != -1) Constants::SetWeaponPurchaseStatus(quest->weaponNumber, 1);
    // chemoNumber alone decides here, so content that sets it must set chemoWeaponNumber as well.
    if (quest->chemoNumber != -1) {
        Constants::SetCamoPurchase(quest->chemoWeaponNumber, quest->chemoNumber);
    }
    K::QuestReward(questPrefix, questNumber).Write(true);
}

std::vector<int32_t> QuestData::GetGameQuestIndex() const {
    std::vector<int32_t> order;
    order.reserve(questInfo.size());
    // The claimed argument counts only for complete quests; an incomplete one matches whatever its
    // reward flag says. Each quest therefore falls into exactly one of the three passes, and the
    // result holds every quest number once. With four quests, 1 complete and unclaimed and 3
    // claimed, the order is 1, 0, 2, 3.
    const auto pass = [&](bool complete, bool claimed) {
        for (int32_t n = 0; n < questCount(); ++n) {
            const bool isComplete = K::QuestComplete(questPrefix, n).Read();
            const bool isClaimed = K::QuestReward(questPrefix, n).Read();
            if (isComplete == complete && (!complete || isClaimed == claimed)) order.push_back(n);
        }
    };
    pass(true, false);
    pass(false, false);
    pass(true, true);
    return order;
}

// --- The quests of the day and of the match ------------------------------------------------

int32_t QuestData::DailyQuestIndex0() {
    return K::DailyQuestIndex0.Read();
}
void QuestData::DailyQuestIndex0(int32_t value) {
    K::DailyQuestIndex0.Write(value);
}
int32_t QuestData::DailyQuestIndex1() {
    return K::DailyQuestIndex1.Read();
}
void QuestData::DailyQuestIndex1(int32_t value) {
    K::DailyQuestIndex1.Write(value);
}
int32_t QuestData::QuestIndexInGame() {
    return K::QuestIndexInGame.Read();
}
void QuestData::QuestIndexInGame(int32_t value) {
    K::QuestIndexInGame.Write(value);
}

// Indexes the set without a range check, as ResetProgress does, so the number must already be
// known to lie in the set. The draws pass only numbers from 0 to questCount() - 1.
bool QuestData::Eligible(int32_t questNumber) const {
    const QuestInfo& quest = questInfo[static_cast<size_t>(questNumber)];
    return !(quest.useOnlyOnce && K::QuestComplete(questPrefix, questNumber).Read());
}

void QuestData::ResetProgress(int32_t questNumber) const {
    const QuestInfo& quest = questInfo[static_cast<size_t>(questNumber)];
    // All three values go back together: with the complete flag left set, SetQuestComplete would
    // refuse every step of the newly drawn quest.
    K::QuestCompleteCount(questPrefix, questNumber, quest.StepCount()).Write(quest.StepCount());
    K::QuestComplete(questPrefix, questNumber).Write(false);
    K::QuestReward(questPrefix, questNumber).Write(false);
}

namespace {

// One of `candidates`, uniformly, from the current device's generator.
int32_t DrawOne(const std::vector<int32_t>& candidates) {
    // Needs a non-empty list; both draws return early when they have too few candidates.
    const int pick = Device::current().random().Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<size_t>(pick)];
}

}  // namespace

void QuestData::SetDailyQuestIndex() const {
    std::vector<int32_t> candidates;
    for (int32_t n = 0; n < questCount(); ++n) {
        if (Eligible(n)) candidates.push_back(n);
    }
    // Two are needed because the first pick leaves the list before the second draw. Returning here
    // comes before any write, so progress and indexes stay untouched.
    if (candidates.size() < 2) {
        Log::Warning(
            "daily draw: the set \"{}\" has {} quest(s) that can still be drawn, two "
            "are needed; the daily quests stay as they were",
            questPrefix, candidates.size());
        return;
    }
    const int32_t first = DrawOne(candidates);
    ResetProgress(first);
    DailyQuestIndex0(first);
    // Each number is in the list once, so removing the first pick guarantees a different second
    // one: from 0, 2, 5 with 2 drawn, 0 and 5 remain.
    std::erase(candidates, first);
    const int32_t second = DrawOne(candidates);
    ResetProgress(second);
    DailyQuestIndex1(second);
}

bool QuestData::SetQuestIndexInGame(const MonstersKilledThisMatch& killed) const {
    // The order must follow the quest numbers 0 to 3, since the draw looks a quest's monster up by
    // its number.
    const bool monsterDead[4] = {killed.bigfootkilled, killed.deamonKilled, killed.gollemKilled,
                                 killed.warewolfKilled};
    const int32_t daily0 = DailyQuestIndex0();
    const int32_t daily1 = DailyQuestIndex1();
    const int32_t current = QuestIndexInGame();
    std::vector<int32_t> candidates;
    for (int32_t n = 0; n < questCount(); ++n) {
        // The stored indexes are compared by number alone. One that lies outside the set matches
        // nothing and so excludes nothing.
        if (!Eligible(n) || n == daily0 || n == daily1 || n == current) continue;
        if (n < 4 && monsterDead[n]) continue;
        candidates.push_back(n);
    }
    if (candidates.empty()) {
        Log::Warning(
            "in-game draw: no quest of the set \"{}\" can be drawn; the match keeps "
            "quest {}",
            questPrefix, current);
        return false;
    }
    const int32_t drawn = DrawOne(candidates);
    ResetProgress(drawn);
    QuestIndexInGame(drawn);
    return true;
}

// --- Progress ------------------------------------------------------------------------------

QuestData::Progress QuestData::GetProgress(int32_t questNumber) const {
    const QuestInfo* quest = CheckedQuest(questNumber, "GetProgress");
    // Written as a negated test so that NaN also ends here; it keeps the division below from
    // having a zero or NaN divisor.
    if (quest == nullptr || !(quest->completeCounter > 0)) return {"0 / 1", 0};
    const float steps = quest->completeCounter;
    // The store holds missing steps, so done is the difference: with 4 steps and 1 missing, the
    // text is "3 / 4" and the fill 0.75.
    const float done = steps - static_cast<float>(GetQuestCount(questNumber));
    return {QuestNumberText(done) + " / " + QuestNumberText(steps), done / steps};
}

std::string QuestNumberText(float value) {
    if (value == 0) return "0";  // also -0
    // Infinities, NaN and magnitudes from 1e15 up skip this branch and take the general format
    // below.
    if (std::isfinite(value) && std::fabs(value) < 1e15f && value == std::trunc(value)) {
        return fmt::format("{:.0f}", value);
    }
    return fmt::format("{}", value);
}

}  // namespace pinehunt

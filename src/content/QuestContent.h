#pragma once
// The quest content, read from data/quests.json: the daily set ("dailyQuestData", prefix
// "Daily", quests numbered 0-10 as the match tests them), the game set ("GameQuestData",
// 20 or more quests numbered as the match advances them) and the coins the match pays per
// kill ("killRewards").
//
// Every field is required and checked for type and range, an unknown field is an error
// too, and a failure names the file and the field ("data/quests.json:
// GameQuestData.questInfo[3].completeCounter: expected a whole number"). The bear, wolf,
// player and feral-pig kill rewards must equal what the match summary reckons for them
// (500, 500, 500, 250), or the summary would not add up.
//
// SharedQuestContent(): parsed once per process (std::call_once) on first use and then only
// read, from any device; a broken file stops the program with the message.
//
// ApplyQuestContent(manager): what the match scene gives its match manager, on the
// manager's device: the two sets and the six kill rewards; it also connects the quest
// markers of creatures and bots to the match's quests for that device. (The creatures reach
// the match's quests through the in-match quests port, which the manager binds itself.)

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pinehunt {

class GameManager;
class QuestData;

// Coins paid to the local player per kill (the match manager's fields of the same names).
struct KillRewards {
    int32_t bearKillReward = 0;
    int32_t wolfKillReward = 0;
    int32_t pigKillReward = 0;
    int32_t playerKillReward = 0;
    int32_t bigfootKillReward = 0;
    int32_t monsterKillReward = 0;
};

struct QuestContent {
    std::shared_ptr<const QuestData> dailyQuestData;
    std::shared_ptr<const QuestData> GameQuestData;
    KillRewards killRewards;
};

struct QuestContentLoadResult {
    std::shared_ptr<const QuestContent> content;  // null on failure
    std::string error;                            // set on failure
    bool ok() const { return content != nullptr; }
};

namespace QuestContentRules {
inline constexpr int kDailyQuests = 11;  // at least: numbers 0-10
inline constexpr int kGameQuests = 20;   // at least: numbers 0-19
}  // namespace QuestContentRules

// Parses JSON text; `source` names it in errors.
QuestContentLoadResult ParseQuestContent(std::string_view text, std::string_view source);
QuestContentLoadResult LoadQuestContentFile(const std::filesystem::path& file);
// data/quests.json of the content root, loaded once per process.
const QuestContent& SharedQuestContent();

void ApplyQuestContent(GameManager& manager, const QuestContent& content = SharedQuestContent());
// The quest markers of the creatures and bots for `manager`'s match: a CreatureQuestMarkers
// on the manager's object, bound to the quest-markers port for as long as it lives. Doing
// it again for the same manager changes nothing.
void ConnectCreatureQuests(GameManager& manager);

}  // namespace pinehunt

/*
 * Reads the quest JSON into two quest sets and the kill rewards, checks them against the rules of
 * the match code, and hands them to a match manager. ParseQuestContent runs ReadContent, which
 * reads each section with a helper of its own; the helpers throw FieldError, and the parse returns
 * it as a message. SharedQuestContent keeps one parsed copy for the process, and ApplyQuestContent
 * gives it to the manager and connects the creature markers.
 */
#include "content/QuestContent.h"

#include <fmt/format.h>

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "content/CreatureQuestMarkers.h"
#include "match/GameManager.h"
#include "match/QuestMarkersPort.h"
#include "match/SummeryPanal.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/kits/creature/CreatureAI.h"
#include "quests/QuestData.h"

namespace pinehunt {

namespace {

using nlohmann::json;

using JsonFields::FieldError;
using JsonFields::ObjectReader;

// Upper bounds for the file's numbers. kMaxSteps is used with both signs; a float holds every
// whole number up to 100000 exactly, so the check loses nothing to rounding.
constexpr int32_t kMaxCoins = 1000000;
constexpr int32_t kMaxItemNumber = 999;
constexpr float kMaxSteps = 100000;

QuestInfo ReadQuest(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    QuestInfo q;
    q.useOnlyOnce = r.Bool("useOnlyOnce");
    q.QuestLockedDecription = r.NonEmptyString("QuestLockedDecription");
    q.QuestUnlockDescription = r.NonEmptyString("QuestUnlockDescription");
    q.rewardImage = r.String("rewardImage");
    // NoneOrInt also admits -1, which stands for no such reward, so a quest may leave out coins,
    // weapon or camouflage independently.
    q.Rewardcash = r.NoneOrInt("Rewardcash", kMaxCoins);
    q.weaponNumber = r.NoneOrInt("weaponNumber", kMaxItemNumber);
    q.chemoWeaponNumber = r.NoneOrInt("chemoWeaponNumber", kMaxItemNumber);
    q.chemoNumber = r.NoneOrInt("chemoNumber", kMaxItemNumber);
    // A camouflage needs a weapon to go on: chemoNumber 4 with chemoWeaponNumber -1 is refused.
    // The reverse, a weapon number without a camouflage, passes.
    if (q.chemoNumber != -1 && q.chemoWeaponNumber == -1) {
        throw FieldError(r.Field("chemoWeaponNumber"),
                         "the weapon a camouflage reward (chemoNumber) belongs to", "-1");
    }
    q.completeCounter = r.WholeNumber("completeCounter", -kMaxSteps, kMaxSteps);
    r.Finish();
    return q;
}

// Reads one quest set and keeps the order of the file. A quest's number is its index in questInfo,
// so inserting an entry in the middle renumbers the ones after it.
std::shared_ptr<QuestData> ReadSet(const json& value, const std::string& path, int atLeast) {
    ObjectReader r(value, path);
    auto set = std::make_shared<QuestData>();
    set->questPrefix = r.String("questPrefix");
    set->questCompleteColor = r.Colour("questCompleteColor");
    set->questInProgressColor = r.Colour("questInProgressColor");
    set->questHeadingColor = r.Colour("questHeadingColor");
    const json& quests = r.Array("questInfo");
    for (size_t i = 0; i < quests.size(); ++i) {
        set->questInfo.push_back(
            ReadQuest(quests[i], fmt::format("{}[{}]", r.Field("questInfo"), i)));
    }
    // The match refers to quests by fixed numbers, so a short set is refused at load. With
    // `atLeast` 11, ten entries fail because number 10 would be missing; more than eleven are
    // accepted.
    if (set->questCount() < atLeast) {
        throw FieldError(r.Field("questInfo"), fmt::format("at least {} quests", atLeast),
                         std::to_string(set->questCount()));
    }
    r.Finish();
    return set;
}

// A reward the match summary reckons with a fixed amount must be that amount.
int32_t SummaryReward(ObjectReader& r, const char* name, int32_t reckoned, const char* kind) {
    const int32_t value = r.Int(name, 0, kMaxCoins);
    // The range is checked first, then equality. With 500 reckoned, a file value of 400 is in
    // range but still refused. To change such a reward, change the SummeryPanal constant and the
    // file together.
    if (value != reckoned) {
        throw FieldError(r.Field(name),
                         fmt::format("{} (the match summary counts {} coins per {} kill)", reckoned,
                                     reckoned, kind),
                         std::to_string(value));
    }
    return value;
}

KillRewards ReadKillRewards(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    KillRewards k;
    k.bearKillReward = SummaryReward(r, "bearKillReward", SummeryPanal::kCoinsPerBear, "bear");
    k.wolfKillReward = SummaryReward(r, "wolfKillReward", SummeryPanal::kCoinsPerWolf, "wolf");
    k.pigKillReward =
        SummaryReward(r, "pigKillReward", SummeryPanal::kCoinsPerFeralPig, "feral-pig");
    k.playerKillReward =
        SummaryReward(r, "playerKillReward", SummeryPanal::kCoinsPerPlayer, "player");
    // These two have no fixed amount to match here, so only the range is checked and the file may
    // set them freely.
    k.bigfootKillReward = r.Int("bigfootKillReward", 0, kMaxCoins);
    k.monsterKillReward = r.Int("monsterKillReward", 0, kMaxCoins);
    r.Finish();
    return k;
}

// The sets stay in local variables until both prefixes and the rewards have passed, and only then
// move into the content, where they are held as const.
std::shared_ptr<const QuestContent> ReadContent(const json& root) {
    ObjectReader r(root, "");
    auto content = std::make_shared<QuestContent>();
    auto daily =
        ReadSet(r.Object("dailyQuestData"), "dailyQuestData", QuestContentRules::kDailyQuests);
    if (daily->questPrefix != QuestData::kDailyPrefix) {
        throw FieldError("dailyQuestData.questPrefix",
                         fmt::format("\"{}\"", QuestData::kDailyPrefix),
                         JsonFields::Describe(json(daily->questPrefix)));
    }
    auto game = ReadSet(r.Object("GameQuestData"), "GameQuestData", QuestContentRules::kGameQuests);
    // The mirror of the check above: the daily set must have the daily prefix and the game set
    // must not, so the two can never be equal.
    if (game->questPrefix == QuestData::kDailyPrefix) {
        throw FieldError("GameQuestData.questPrefix",
                         "a prefix other than the daily set's (their stored keys would clash)",
                         JsonFields::Describe(json(game->questPrefix)));
    }
    content->killRewards = ReadKillRewards(r.Object("killRewards"), "killRewards");
    r.Finish();
    content->dailyQuestData = std::move(daily);
    content->GameQuestData = std::move(game);
    return content;
}

}  // namespace

QuestContentLoadResult ParseQuestContent(std::string_view text, std::string_view source) {
    QuestContentLoadResult result;
    if (std::optional<std::string> error = JsonFields::ReadDocument(
            text, source, [&](const json& root) { result.content = ReadContent(root); })) {
        // Clears the content along with setting the error, so ok() is false whenever there is a
        // message.
        result.content = nullptr;
        result.error = std::move(*error);
    }
    return result;
}

// An unreadable file and a broken one come back in the same way, as a result with an error and no
// content; stopping the program is left to SharedQuestContent.
QuestContentLoadResult LoadQuestContentFile(const std::filesystem::path& file) {
    const std::optional<std::string> text = ContentPaths::ReadText(file);
    if (!text) {
        QuestContentLoadResult result;
        result.error = ContentPaths::CannotRead(file);
        return result;
    }
    return ParseQuestContent(*text, file.string());
}

const QuestContent& SharedQuestContent() {
    static std::once_flag once;
    static std::shared_ptr<const QuestContent> shared;
    // Runs once even when several threads ask together; the others wait for it. Fatal ends a
    // failed load, so the pointer is set when the function returns.
    std::call_once(once, [] {
        QuestContentLoadResult result = LoadQuestContentFile(ContentPaths::DataFile("quests.json"));
        if (!result.ok()) Fatal(result.error);
        shared = std::move(result.content);
    });
    return *shared;
}

// The manager shares the quest sets with the content but gets its own copies of the six rewards.
// Changing a reward on one manager therefore leaves the shared content as it was.
void ApplyQuestContent(GameManager& manager, const QuestContent& content) {
    manager.dailyQuestData = content.dailyQuestData;
    manager.GameQuestData = content.GameQuestData;
    const KillRewards& k = content.killRewards;
    manager.bearKillReward = k.bearKillReward;
    manager.wolfKillReward = k.wolfKillReward;
    manager.pigKillReward = k.pigKillReward;
    manager.playerKillReward = k.playerKillReward;
    manager.bigfootKillReward = k.bigfootKillReward;
    manager.monsterKillReward = k.monsterKillReward;
    ConnectCreatureQuests(manager);
}

// Both steps look before they act: an existing marker component is reused, and the port is bound
// only if this component does not hold it yet. A second call for the same manager thus adds no
// second component and no second binding.
void ConnectCreatureQuests(GameManager& manager) {
    GameObject& object = manager.gameObject();
    CreatureQuestMarkers* markers = object.GetComponent<CreatureQuestMarkers>();
    if (markers == nullptr) markers = &object.AddComponent<CreatureQuestMarkers>();
    if (!questMarkersPort.BoundBy(*markers)) questMarkersPort.Bind(*markers, *markers);
}

}  // namespace pinehunt

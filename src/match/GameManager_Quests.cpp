// The in-match quests of the match manager: the in-game quest draw and its HUD line, the
// quest markers, and the turning of the local player's kill values into kill coins,
// monster tallies and quest steps.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "match/AIManager.h"
#include "match/GameManager.h"
#include "match/HudWidgets.h"
#include "match/LobbyPorts.h"
#include "match/PropertiesKeys.h"
#include "match/QuestMarkersPort.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "platform/engine/SaturatingMath.h"
#include "quests/QuestData.h"

namespace pinehunt {

namespace {

using Run = Constants::RunValues;
using Keys = PropertiesKeys;

// A networked kill value of the player; 0 when absent or not a whole number.
int32_t KillValue(const NetPlayer& player, std::string_view key) {
    // Absent and non-integer values both read as 0, which the callers treat as "no kill": the
    // monster step needs exactly 1 and the counted step needs a rise above the last value seen.
    const Value* v = player.customProperties.Find(Value(key));
    return v != nullptr ? v->get<int32_t>(0) : 0;
}

// One main monster's kill: paid once per match.
struct MonsterKill {
    std::string_view killKey;
    // Doubles as the paid marker: UpdateQuest pays only while this is 0, then raises it. It lives
    // in Constants::run(), so a new payment depends on those run values starting again at 0.
    int32_t Run::*tally;
    // A pointer to the member rather than a copied amount, so the reward is read from the match
    // manager at the moment of payment.
    int32_t GameManager::*reward;
    // Set by UpdateQuest and read back by InitIngameQuest, which hands the four flags to the next
    // quest draw.
    bool UIManager::*hudFlag;
    int gameQuest;
    int dailyQuest;
    // Compared for equality with the creature's AIName, so the spelling here must match it
    // exactly, capitals and spaces included.
    std::string_view creatureName;
};
// gameQuest and dailyQuest happen to be equal in each row, but they index separate sets: the first
// goes to GameQuestData, the second to dailyQuestData.
constexpr std::array<MonsterKill, 4> kMonsterKills = {{
    {Keys::KillKeyBigfoot, &Run::bigfootKillCount, &GameManager::bigfootKillReward,
     &UIManager::bigfootkilled, 0, 0, "BIG FOOT"},
    {Keys::KillKeyDeamonLoard, &Run::deamonLoardKillCount, &GameManager::monsterKillReward,
     &UIManager::deamonKilled, 1, 1, "Demon Loard"},
    {Keys::KillKeyGolem, &Run::gollemKillCount, &GameManager::monsterKillReward,
     &UIManager::gollemKilled, 2, 2, "Golem"},
    {Keys::KillKeyWareWolf, &Run::warewolfKillCount, &GameManager::monsterKillReward,
     &UIManager::warewolfKilled, 3, 3, "Ware Wolf"},
}};

// One kind of animal or player kill: paid per kill seen.
struct CountedKill {
    std::string_view killKey;
    // Highest networked value already handled. It is not cleared by a new quest draw, so kills
    // made before the draw are not counted again for the new quest.
    int32_t Run::*lastSeen;
    // Counts since the last in-game quest draw, because InitIngameQuest sets it back to 0. Both
    // the HUD line and the in-game side of the daily quest checks read it.
    int32_t GameManager::*counter;
    int32_t GameManager::*reward;
    std::array<int, 4> gameQuests;  // -1: none
};
// These quest numbers belong to the game-quest set and do not line up with the daily numbers: a
// wolf kill steps game quest 6 here, while daily quest 6 is the one for feral pigs.
constexpr std::array<CountedKill, 4> kCountedKills = {{
    {Keys::KillWolf,
     &Run::killCountWolf,
     &GameManager::TotalIngamekillCountWolf,
     &GameManager::wolfKillReward,
     {6, 8, 13, 16}},
    {Keys::KillBear,
     &Run::killCountBear,
     &GameManager::TotalIngamekillCountBear,
     &GameManager::bearKillReward,
     {4, 7, 12, 15}},
    {Keys::KillFeralPig,
     &Run::killCountFeralPig,
     &GameManager::TotalIngamekillCountFeralPig,
     &GameManager::pigKillReward,
     {5, 9, 14, 17}},
    {Keys::KillPlayer,
     &Run::killCountPlayer,
     &GameManager::TotalIngamekillCountPlayer,
     &GameManager::playerKillReward,
     {10, 11, 19, -1}},
}};

constexpr int kAllMonstersQuest = 18;
// An index in the daily set, compared with the drawn in-game quest. It is marked on a random bot
// instead of a named creature, and one player kill completes it.
constexpr int kKillHunterQuest = 10;

// The creatures the in-game quests 0-9 mark, in the order they are marked.
std::vector<std::string_view> MarkedCreatures(int quest) {
    // The returned views point at string literals, so they stay valid after the vector is gone. A
    // quest outside 0-9 yields an empty list and therefore no creature marker.
    switch (quest) {
        case 0:
            return {"BIG FOOT"};
        case 1:
            return {"Demon Loard"};
        case 2:
            return {"Golem"};
        case 3:
            return {"Ware Wolf"};
        case 4:
            return {"Bear"};
        case 5:
            return {"Wolf"};
        case 6:
            return {"Feral Pig"};
        case 7:
            return {"Bear", "Feral Pig"};
        case 8:
            return {"Feral Pig", "Wolf"};
        case 9:
            return {"Bear", "Wolf"};
        default:
            return {};
    }
}

// With several creatures of the same name, the first live one in list order is taken. Null covers
// three cases: no population, no match, or entries whose creature is gone.
CreatureAI* FirstListedCreature(std::string_view name) {
    AIManager* population = AIManager::Instance();
    if (population == nullptr) return nullptr;
    for (const Ref<CreatureAI>& ref : population->AllBotsBigFoot) {
        CreatureAI* creature = ref.get();
        if (creature != nullptr && creature->AIName == name) return creature;
    }
    return nullptr;
}

// Skips entries whose bot is gone, so the result can be shorter than AIPlayerBots and its
// positions do not correspond. The raw pointers are meant for immediate use, not for keeping.
std::vector<Component*> LivingBots() {
    std::vector<Component*> bots;
    if (AIManager* population = AIManager::Instance()) {
        for (const Ref<Component>& ref : population->AIPlayerBots) {
            if (Component* bot = ref.get()) bots.push_back(bot);
        }
    }
    return bots;
}

void Notify(const std::string& heading, const std::string& description) {
    notificationsPort.Get().AddNoticification(heading, description);
}

std::string Count(int32_t value) {
    return std::to_string(value);
}

}  // namespace

// --- Drawing and showing the in-game quest --------------------------------------------------

void GameManager::InitIngameQuest() {
    if (!dailyQuestData || !GameQuestData) {
        Log::Warning("no in-match quests: a new in-game quest is not drawn");
        return;
    }
    // Without a HUD instance this keeps its default value, and the draw goes ahead with that.
    MonstersKilledThisMatch killed;
    if (const UIManager* hud = UIManager::instance()) {
        killed = {hud->bigfootkilled, hud->deamonKilled, hud->gollemKilled, hud->warewolfKilled};
    }
    // When the draw reports false, the counters, HUD texts and markers stay as they were, so a
    // running quest keeps its progress.
    if (!dailyQuestData->SetQuestIndexInGame(killed)) return;
    // Cleared only after a successful draw, which is what makes these counters mean "since the
    // draw". Example: three wolves were seen before it and the value then rises to 4, so the wolf
    // counter becomes 1, not 4.
    TotalIngamekillCountBear = 0;
    TotalIngamekillCountFeralPig = 0;
    TotalIngamekillCountWolf = 0;
    TotalIngamekillCountPlayer = 0;
    const QuestInfo* quest = dailyQuestData->Quest(QuestData::QuestIndexInGame());
    // Written before setIngameQuestText, which replaces this line for quests 0-9 and leaves it for
    // the others. The heading below keeps the description in either case.
    HudWidgets::SetText(IngameQuestDisplayer, quest->QuestLockedDecription);
    HudWidgets::SetText(inGameNoticificationHeading, quest->QuestLockedDecription);
    setIngameQuestText();
    EnableIndicaterForQuest();
}

// Builds the line from the since-draw counters, not the networked totals. The targets written in
// the texts, 5 for one kind and 2 of each for a pair, must be kept equal to the thresholds in the
// last quest step of UpdateQuest.
void GameManager::setIngameQuestText() {
    const int quest = QuestIndexInGame();
    const std::string bears = Count(TotalIngamekillCountBear);
    const std::string wolves = Count(TotalIngamekillCountWolf);
    const std::string pigs = Count(TotalIngamekillCountFeralPig);
    std::string line;
    switch (quest) {
        case 0:
            line = "Kill Bigfoot";
            break;
        case 1:
            line = "Kill Demon Loard";
            break;
        case 2:
            line = "Kill Golem";
            break;
        case 3:
            line = "Kill WareWolf";
            break;
        case 4:
            line = "Kill " + bears + " / 5 Bear";
            break;
        case 5:
            line = "Kill " + wolves + " / 5 Wolf";
            break;
        case 6:
            line = "Kill " + pigs + " / 5 FeralPig";
            break;
        case 7:
            line = "Kill " + pigs + " / 2 Feral Pigs and " + bears + " / 2 Bears";
            break;
        case 8:
            line = "Kill " + pigs + " / 2 Feral Pigs and " + wolves + " / 2 KillWolf";
            break;
        case 9:
            line = "Kill " + bears + " / 2 Bears and " + wolves + " / 2 KillWolfs";
            break;
        default:
            return;  // the quest's own description stays
    }
    HudWidgets::SetText(IngameQuestDisplayer, std::move(line));
}

// The panel is found as the parent of the heading text, so moving that heading in the hierarchy
// changes which object is switched on.
void GameManager::ShowIngameQuest() {
    Text* heading = inGameNoticificationHeading.get();
    Transform* panel = heading != nullptr ? heading->transform().parent() : nullptr;
    if (panel == nullptr) {
        Log::Warning("the in-game quest is complete, but there is no in-game-quest panel");
        return;
    }
    panel->gameObject().SetActive(true);
}

// --- Markers ---------------------------------------------------------------------------------

void GameManager::EnableIndicaterForQuest() {
    if (!Constants::IsGameplayTutorialComplete()) return;
    // Without markers nothing is drawn either, so a match without them plays the same.
    QuestMarkersPort* bound = questMarkersPort.FindOrReport();
    if (bound == nullptr) return;
    QuestMarkersPort& markers = *bound;
    if (AIManager* population = AIManager::Instance()) {
        // Copies: a hook may not change the lists, but a destroyed entry must not be walked.
        const std::vector<Ref<CreatureAI>> creatures = population->AllBotsBigFoot;
        // Old markers are cleared before the new quest's are set, otherwise a previous quest's
        // creature would stay marked. Only entries of type Animal are cleared in this loop.
        for (const Ref<CreatureAI>& ref : creatures) {
            CreatureAI* creature = ref.get();
            if (creature != nullptr && creature->bigFootType == bigFootType::Animal) {
                markers.SetCreatureIndicator(*creature, false);
            }
        }
    }
    const std::vector<Component*> bots = LivingBots();
    for (Component* bot : bots)
        markers.SetBotMarker(*bot, false);

    const int quest = QuestIndexInGame();
    if (quest == kKillHunterQuest) {
        // An empty list must leave here, since there would be no valid index to pick. With 3 bots
        // the range is 0 to 3 and the pick has to be 0, 1 or 2, so the upper bound is relied on to
        // be exclusive.
        if (bots.empty()) return;
        const int pick = Device::current().random().Range(0, static_cast<int>(bots.size()));
        markers.SetBotMarker(*bots[static_cast<size_t>(pick)], true);
        return;
    }
    for (std::string_view name : MarkedCreatures(quest))
        EnableIndicater(std::string(name));
}

// Marks one creature per name, so "Bear" marks a single bear even if several are listed. The port
// is used without a check here; EnableIndicaterForQuest has already found it bound.
void GameManager::EnableIndicater(const std::string& AIName) {
    CreatureAI* creature = FirstListedCreature(AIName);
    if (creature == nullptr) return;
    questMarkersPort.Get().SetCreatureIndicator(*creature, true);
}

// --- Kill values into coins and quests --------------------------------------------------------

void GameManager::UpdateQuest(const NetPlayer& targetPlayer) {
    // This runs on every update, so the flag limits the warning to one per manager instead of one
    // per call.
    if (!dailyQuestData || !GameQuestData) {
        if (!questsMissingLogged_) {
            questsMissingLogged_ = true;
            Log::Warning("no in-match quests: kills pay no kill coins and advance no quest");
        }
        return;
    }
    if (!Constants::IsGameplayTutorialComplete()) return;
    const auto value = [&targetPlayer](std::string_view key) {
        return KillValue(targetPlayer, key);
    };
    Run& run = Constants::run();

    // 1. All four monsters killed by this player in this match.
    if (value(Keys::KillKeyBigfoot) == 1 && value(Keys::KillKeyDeamonLoard) == 1 &&
        value(Keys::KillKeyGolem) == 1 && value(Keys::KillKeyWareWolf) == 1) {
        // No tally guards this step, so it is reached on each update while all four values are 1.
        // The notice still depends on SetQuestComplete returning true.
        SetGameQuestComplete(kAllMonstersQuest);
    }

    // 2. Main monster kills, each paid once per match.
    for (const MonsterKill& kill : kMonsterKills) {
        // Both conditions matter: the networked value stays at 1 on later updates, and the raised
        // tally is what keeps those from paying again.
        if (value(kill.killKey) != 1 || run.*kill.tally != 0) continue;
        run.*kill.tally = SaturatingAdd(run.*kill.tally, 1);
        const int32_t reward = this->*kill.reward;
        CoinLedger::Change(reward, CoinReason::Kill);
        // Tracks monster income separately for the run. The animal and player kills below go to
        // the ledger only and are not added here.
        run.monsterKilledCash = SaturatingAdd(run.monsterKilledCash, reward);
        ShowSideNoticification(std::to_string(reward) + " coins added");
        if (UIManager* hud = UIManager::instance()) hud->*kill.hudFlag = true;
        SetGameQuestComplete(kill.gameQuest);
        SetDailyQuestComplete(kill.dailyQuest);
        // The killer is paid here; no assistance reward for the same monster.
        if (CreatureAI* creature = FirstListedCreature(kill.creatureName)) {
            creature->playersGivingDamage.damage = 0;
        }
    }

    // 3. Animal and player kills: one counter step and one payment per update that saw
    // the value rise.
    for (const CountedKill& kill : kCountedKills) {
        const int32_t seen = value(kill.killKey);
        // Example: last seen 2 and now 5 gives one step and one reward, and last seen becomes 5.
        // The next payment needs a value of 6 or more.
        if (seen <= run.*kill.lastSeen) continue;
        run.*kill.lastSeen = seen;
        this->*kill.counter = SaturatingAdd(this->*kill.counter, 1);
        const int32_t reward = this->*kill.reward;
        CoinLedger::Change(reward, CoinReason::Kill);
        ShowSideNoticification(std::to_string(reward) + " coins added");
        for (int quest : kill.gameQuests) {
            if (quest >= 0) SetGameQuestComplete(quest);
        }
    }

    // 4. Kill quests of the daily set: the networked values count the whole match, the
    // per-quest counters only the time since the in-game quest was drawn.
    const int inGame = QuestIndexInGame();
    const int32_t players = value(Keys::KillPlayer);
    const int32_t bears = value(Keys::KillBear);
    const int32_t pigs = value(Keys::KillFeralPig);
    const int32_t wolves = value(Keys::KillWolf);
    // Example for quest 4 with 7 bears in the whole match but 3 since the draw: as the in-game
    // quest it is not yet held, as a daily quest it is, because 7 >= 5.
    const auto held = [inGame](int quest, bool wholeMatch, bool sinceDraw) {
        return quest == inGame ? sinceDraw : wholeMatch;
    };
    if (held(10, players >= 1, TotalIngamekillCountPlayer >= 1)) SetDailyQuestComplete(10);
    if (held(4, bears >= 5, TotalIngamekillCountBear >= 5)) SetDailyQuestComplete(4);
    if (held(6, pigs >= 5, TotalIngamekillCountFeralPig >= 5)) SetDailyQuestComplete(6);
    if (held(5, wolves >= 5, TotalIngamekillCountWolf >= 5)) SetDailyQuestComplete(5);
    if (held(7, pigs >= 2 && bears >= 2,
             TotalIngamekillCountFeralPig >= 2 && TotalIngamekillCountBear >= 2)) {
        SetDailyQuestComplete(7);
    }
    if (held(8, wolves >= 2 && pigs >= 2,
             TotalIngamekillCountFeralPig >= 2 && TotalIngamekillCountWolf >= 2)) {
        SetDailyQuestComplete(8);
    }
    if (held(9, wolves >= 2 && bears >= 2,
             TotalIngamekillCountBear >= 2 && TotalIngamekillCountWolf >= 2)) {
        SetDailyQuestComplete(9);
    }

    // 5. The HUD line.
    setIngameQuestText();
}

// Callers may report the same quest repeatedly; the notice appears only when the quest set returns
// true for the call.
void GameManager::SetGameQuestComplete(int questNumber) {
    if (!GameQuestData) {
        Log::Warning("game quest {} not stepped: no game-quest set", questNumber);
        return;
    }
    if (!Constants::IsGameplayTutorialComplete()) return;
    if (!GameQuestData->SetQuestComplete(questNumber)) return;
    Notify("Game Quest Complete", GameQuestData->Quest(questNumber)->QuestLockedDecription);
}

void GameManager::SetDailyQuestComplete(int questNumber) {
    if (!dailyQuestData) {
        Log::Warning("daily quest {} not stepped: no daily-quest set", questNumber);
        return;
    }
    const QuestData& daily = *dailyQuestData;
    // The two daily slots are tested first and always return. A quest that is both a daily and the
    // in-game one therefore takes the daily path and adds nothing to the run's quest count or
    // cash.
    if (questNumber == QuestData::DailyQuestIndex0() ||
        questNumber == QuestData::DailyQuestIndex1()) {
        if (daily.SetQuestComplete(questNumber)) {
            Notify("Daily Quest Complete", daily.Quest(questNumber)->QuestLockedDecription);
        }
        return;
    }
    // The index is tested first, so a number that is neither daily nor in-game never reaches
    // SetQuestComplete. UpdateQuest can thus report every kill without filtering.
    if (questNumber != QuestData::QuestIndexInGame() || !daily.SetQuestComplete(questNumber)) {
        return;
    }
    // Marked as rewarded here because the cash is booked in the run totals just below; no
    // CoinLedger change is made in this function.
    daily.SetRewardGiven(questNumber);
    Run& run = Constants::run();
    run.questCompletedCount = SaturatingAdd(run.questCompletedCount, 1);
    // The summary adds these coins to its total: a quest without coins adds none, and a
    // second in-game quest completed in the same match adds its own.
    const int32_t cash = daily.Quest(questNumber)->Rewardcash;
    if (cash > 0) run.questCompletedCash = SaturatingAdd(run.questCompletedCash, cash);
    ShowIngameQuest();
}

int GameManager::QuestIndexInGame() const {
    // Read from QuestData itself rather than through dailyQuestData, so it can be asked even when
    // that set is absent.
    return QuestData::QuestIndexInGame();
}

}  // namespace pinehunt

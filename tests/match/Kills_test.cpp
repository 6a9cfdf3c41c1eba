// Creature deaths: kill values, the room closing, analytics, assistance rewards and the
// in-game quest drawn when somebody else killed the quest's monster.

#include <gtest/gtest.h>

#include "content/QuestContent.h"
#include "match/HudWidgets.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// Three hunters: device 0 is master. Every device has its own copy of each test creature,
// as the creature's mirrored copies are. The day's quests are 4 and 5 and the in-game
// quest is 6 (five bears, five wolves, five feral pigs), which no single kill completes,
// so a kill pays exactly its kill coins.
class CreatureDeaths : public ::testing::Test {
  protected:
    static MatchWorldOptions Options() {
        MatchWorldOptions o = MatchWorldOptions::With(3, true);
        o.beforeMatch = [](Device&, int) {
            QuestData::QuestIndexInGame(kQuietInGameQuest);
            QuestData::DailyQuestIndex0(4);
            QuestData::DailyQuestIndex1(5);
        };
        return o;
    }
    void SetUp() override { world.StartMatch(); }

    struct Creature {
        std::vector<CreatureAI*> copies;
    };
    Creature Make(const std::string& name, bigFootType kind) {
        Creature c;
        for (size_t i = 0; i < world.size(); ++i)
            c.copies.push_back(&world.MakeCreature(i, name, kind, -1));
        return c;
    }
    // The master's accounting for the attacker, then the mirrored form everywhere else.
    void Die(const Creature& c, size_t attacker) {
        world.On(0, [&](NetworkClient&) {
            world.manager(0)->CreatureDeathAccounting(*c.copies[0], world.actor(attacker));
        });
        for (size_t i = 1; i < world.size(); ++i) {
            world.On(
                i, [&](NetworkClient&) { world.manager(i)->MirroredCreatureDeath(*c.copies[i]); });
        }
        world.Advance(0.3);
    }

    static constexpr int kQuietInGameQuest = 6;
    MatchWorld world{Options()};
};

struct KillValueCase {
    const char* name;
    bigFootType kind;
    const char* killKey;  // null: none
    bool countsKills;
    bool UIManager::*flag;
    int killCoins;  // paid to the killer (data/quests.json's killRewards)
};

class KillValues : public CreatureDeaths, public ::testing::WithParamInterface<KillValueCase> {};

TEST_P(KillValues, TheMasterCreditsTheAttackerAndEveryDeviceSeesIt) {
    const KillValueCase& c = GetParam();
    Creature creature = Make(c.name, c.kind);
    Die(creature, 2);
    for (size_t viewer = 0; viewer < world.size(); ++viewer) {
        EXPECT_EQ(world.Property(viewer, 2, "Kills"), c.countsKills ? 1 : 0) << viewer;
        for (std::string_view key : PropertiesKeys::MatchKillValues) {
            if (key == PropertiesKeys::KillsKey) continue;
            const int expected = c.killKey != nullptr && key == c.killKey ? 1 : 0;
            EXPECT_EQ(world.Property(viewer, 2, key), expected) << key;
            EXPECT_EQ(world.Property(viewer, 1, key), 0) << "not the attacker";
        }
    }
    EXPECT_TRUE(creature.copies[0]->isDead());
    if (c.flag != nullptr) {
        EXPECT_TRUE(world.hud(0)->*(c.flag));
    }
    // The killer's device pays its kill coins from the property change; nobody else's.
    EXPECT_EQ(world.Coins(2), Constants::defaultCoins + c.killCoins);
    EXPECT_EQ(world.Coins(0), Constants::defaultCoins);
    EXPECT_EQ(world.Coins(1), Constants::defaultCoins);
}

INSTANTIATE_TEST_SUITE_P(
    Creatures, KillValues,
    ::testing::Values(KillValueCase{"BIG FOOT", bigFootType::bigfoot, "KillBigfoot", true,
                                    &UIManager::bigfootkilled, 4000},
                      KillValueCase{"Golem", bigFootType::Monster, "KillGolem", true,
                                    &UIManager::gollemKilled, 2000},
                      KillValueCase{"Ware Wolf", bigFootType::Monster, "KillWareWolf", true,
                                    &UIManager::warewolfKilled, 2000},
                      KillValueCase{"Demon Loard", bigFootType::Monster, "KillDeamonLoard", true,
                                    &UIManager::deamonKilled, 2000},
                      KillValueCase{"Bear", bigFootType::Animal, "KillBear", false, nullptr, 500},
                      KillValueCase{"Feral Pig", bigFootType::Animal, "KillFeralPig", false,
                                    nullptr, 250},
                      KillValueCase{"Wolf", bigFootType::Animal, "KillWolf", false, nullptr, 500},
                      KillValueCase{"Mad Bear", bigFootType::Monster, nullptr, true, nullptr, 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
        return n;
    });

TEST_F(CreatureDeaths, TheRoomClosesToNewPlayersAfterTheSecondMainMonster) {
    Die(Make("Bear", bigFootType::Animal), 1);
    Die(Make("Golem", bigFootType::Monster), 1);
    auto room = world.service.FindRoom(MatchWorld::kRoom);
    ASSERT_TRUE(room.has_value());
    EXPECT_TRUE(room->isOpen);
    EXPECT_EQ(world.hud(0)->bigmonsterKillCount, 1);
    EXPECT_EQ(world.hud(2)->bigmonsterKillCount, 1);
    Die(Make("Golem", bigFootType::Monster), 2);  // the same kind twice counts
    room = world.service.FindRoom(MatchWorld::kRoom);
    EXPECT_FALSE(room->isOpen);
    EXPECT_FALSE(room->isVisible);
    EXPECT_EQ(world.hud(1)->bigmonsterKillCount, 2);

    Device& late = world.AddDevice();
    (void)late;
    const size_t d = world.size() - 1;
    world.On(d, [](NetworkClient& c) { return c.ConnectUsingSettings(); });
    ASSERT_TRUE(world.AdvanceUntil([&] { return world.client(d).isConnectedAndReady(); }));
    world.On(d, [](NetworkClient& c) { return c.JoinRoom(MatchWorld::kRoom); });
    world.Advance(1);
    EXPECT_FALSE(world.client(d).inRoom()) << "a closed room takes nobody";
}

TEST_F(CreatureDeaths, AnalyticsNameTheTitleOnTheMasterAndTheNameElsewhere) {
    Die(Make("Golem", bigFootType::Monster), 1);
    Die(Make("Bear", bigFootType::Animal), 1);
    EXPECT_EQ(world.providers(0).analytics, std::vector<std::string>{"COOP_GolemTitle_dead"});
    EXPECT_EQ(world.providers(1).analytics,
              (std::vector<std::string>{"COOP_Golem_dead", "COOP_Bear_dead"}));
}

struct AssistCase {
    const char* name;
    int reward;
    int32_t Constants::RunValues::*tally;
    int questNumber;
    int killCoins;  // the killer's own reward (data/quests.json's killRewards)
};

class Assistance : public CreatureDeaths, public ::testing::WithParamInterface<AssistCase> {};

TEST_P(Assistance, AHunterWithDamageIsPaidThreeSecondsLaterTheKillerAndOthersAreNot) {
    const AssistCase& c = GetParam();
    world.Advance(GameManager::kIngameQuestDelay);  // past every device's opening draw
    Creature monster = Make(c.name, bigFootType::Monster);
    monster.copies[1]->playersGivingDamage.damage = 40;  // device 1 helped
    // Device 2 killed it: its own reward step has already cleared its record.
    monster.copies[2]->playersGivingDamage.damage = 0;
    const int otherQuest = c.questNumber == 0 ? 1 : 0;
    world.SetQuests(0, c.questNumber, 4, 5);  // device 0 was hunting this monster
    world.SetQuests(1, c.questNumber, 4, 5);
    world.SetQuests(2, otherQuest, 4, 5);
    // Bears counted for the in-game quest: a new draw starts the count again.
    for (size_t i = 0; i < world.size(); ++i)
        world.manager(i)->TotalIngamekillCountBear = 3;
    Die(monster, 2);
    world.Advance(2.5);  // 2.8 s after the death
    EXPECT_EQ(world.Coins(1), Constants::defaultCoins);
    world.Advance(0.3);

    const std::string text =
        "Received " + std::to_string(c.reward) + " Coins For Assistance In Killing " + c.name;
    EXPECT_EQ(world.Coins(1), Constants::defaultCoins + c.reward);
    EXPECT_EQ(world.providers(1).notifications, (std::vector<std::pair<std::string, std::string>>{
                                                    {std::string(c.name) + " killed", text}}));
    EXPECT_EQ(world.Run(1).monsterKilledCash, c.reward);
    EXPECT_EQ(world.Run(1).*(c.tally), 1);
    bool sideMessage = false;
    for (const Ref<Text>& slot : world.manager(1)->SideNoticification) {
        if (slot && slot->gameObject().activeSelf() &&
            slot->text == std::to_string(c.reward) + " coins added") {
            sideMessage = true;
        }
    }
    EXPECT_TRUE(sideMessage);
    EXPECT_EQ(world.InGameQuest(1), c.questNumber) << "it helped: no new quest";
    EXPECT_EQ(world.manager(1)->TotalIngamekillCountBear, 3);

    // The killer has its kill reward (paid once, as the kill) and no assistance on top.
    EXPECT_EQ(world.Coins(2), Constants::defaultCoins + c.killCoins);
    EXPECT_EQ(world.Run(2).monsterKilledCash, c.killCoins);
    EXPECT_EQ(world.Run(2).*(c.tally), 1);
    // No assistance notice; its game quest for the monster needs three kills.
    EXPECT_TRUE(world.providers(2).notifications.empty());
    // Device 0 neither hit nor killed it.
    EXPECT_EQ(world.Coins(0), Constants::defaultCoins);
    EXPECT_TRUE(world.providers(0).notifications.empty());
    EXPECT_EQ(world.Run(0).*(c.tally), 0);

    // Device 0 never hit it while its quest asked for it: a new quest is drawn.
    const int drawn = world.InGameQuest(0);
    EXPECT_NE(drawn, c.questNumber);
    EXPECT_EQ(world.manager(0)->TotalIngamekillCountBear, 0);
    const QuestInfo* quest = SharedQuestContent().dailyQuestData->Quest(drawn);
    ASSERT_NE(quest, nullptr) << drawn;
    EXPECT_EQ(HudWidgets::TextOf(world.manager(0)->inGameNoticificationHeading),
              quest->QuestLockedDecription);
    EXPECT_EQ(world.InGameQuest(2), otherQuest) << "another quest: kept";
    EXPECT_EQ(world.manager(2)->TotalIngamekillCountBear, 3);
}

INSTANTIATE_TEST_SUITE_P(
    MainMonsters, Assistance,
    ::testing::Values(
        AssistCase{"BIG FOOT", 2000, &Constants::RunValues::bigfootKillCount, 0, 4000},
        AssistCase{"Golem", 1000, &Constants::RunValues::gollemKillCount, 2, 2000},
        AssistCase{"Ware Wolf", 1000, &Constants::RunValues::warewolfKillCount, 3, 2000},
        AssistCase{"Demon Loard", 1000, &Constants::RunValues::deamonLoardKillCount, 1, 2000}),
    [](const auto& info) {
        std::string n = info.param.name;
        n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
        return n;
    });

TEST_F(CreatureDeaths, AMainMonsterWithAnotherNamePaysNothing) {
    Creature mad = Make("Mad Bear", bigFootType::Monster);
    mad.copies[1]->playersGivingDamage.damage = 10;
    Die(mad, 0);
    world.Advance(3.1);
    EXPECT_EQ(world.Coins(1), Constants::defaultCoins);
    EXPECT_TRUE(world.providers(1).notifications.empty());
}

}  // namespace
}  // namespace pinehunt::testing

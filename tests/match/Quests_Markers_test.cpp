// The in-game quest's markers on creatures and bots.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Quests_TestSupport.h"

namespace pinehunt::testing {
namespace {

// For a quest that names several kinds, one creature of each kind is marked, and list order
// decides which one.
TEST(QuestMarkers, TheQuestMarksTheFirstListedCreatureOfEachKindItAsksFor) {
    struct Case {
        int quest;
        std::vector<std::string> marked;
    };
    const std::vector<Case> cases = {
        {0, {"BIG FOOT"}},
        {1, {"Demon Loard"}},
        {2, {"Golem"}},
        {3, {"Ware Wolf"}},
        {4, {"Bear"}},
        {5, {"Wolf"}},
        {6, {"Feral Pig"}},
        {7, {"Bear", "Feral Pig"}},
        {8, {"Feral Pig", "Wolf"}},
        {9, {"Bear", "Wolf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("quest " + std::to_string(c.quest));
        // Every quest gets its own match, so no marker is left over from the case before.
        QuestMatch m;
        // The first seven entries are one of each kind; the last three repeat the bear, wolf and
        // pig. For quest 7 this means that indexes 4 and 6 are marked, while 7 and 9, the second
        // bear and pig, are not.
        std::vector<CreatureAI*> creatures = {
            &m.Creature("BIG FOOT", bigFootType::bigfoot),
            &m.Creature("Demon Loard", bigFootType::Monster),
            &m.Creature("Golem", bigFootType::Monster),
            &m.Creature("Ware Wolf", bigFootType::Monster),
            &m.Creature("Bear", bigFootType::Animal),
            &m.Creature("Wolf", bigFootType::Animal),
            &m.Creature("Feral Pig", bigFootType::Animal),
            &m.Creature("Bear", bigFootType::Animal),
            &m.Creature("Wolf", bigFootType::Animal),
            &m.Creature("Feral Pig", bigFootType::Animal),
        };
        DeviceScope scope(m.device());
        QuestData::QuestIndexInGame(c.quest);
        m.manager()->EnableIndicaterForQuest();
        for (size_t i = 0; i < creatures.size(); ++i) {
            const bool first = i < 7;  // the second animal of each kind is never marked
            const bool asked =
                std::find(c.marked.begin(), c.marked.end(), creatures[i]->AIName) != c.marked.end();
            EXPECT_EQ(m.markers.Marked(*creatures[i]), first && asked)
                << i << " " << creatures[i]->AIName;
        }
    }
}

// Quest 7 asks for bears and pigs. A kind with no creature in the list is passed over without
// stopping the other, and the marker does not fall to an animal the quest did not ask for.
TEST(QuestMarkers, Quest7WithoutBearsMarksOnlyAFeralPig) {
    QuestMatch m;
    CreatureAI& wolf = m.Creature("Wolf", bigFootType::Animal);
    CreatureAI& pig = m.Creature("Feral Pig", bigFootType::Animal);
    DeviceScope scope(m.device());
    QuestData::QuestIndexInGame(7);
    m.manager()->EnableIndicaterForQuest();
    EXPECT_TRUE(m.markers.Marked(pig));
    EXPECT_FALSE(m.markers.Marked(wolf));
}

// Three quests in a row: 4 marks the bear, 10 clears the animals and marks the bot, and 2 clears
// the bot and marks the Golem. Without the clearing, markers of earlier quests would pile up.
TEST(QuestMarkers, ANewQuestHidesEveryAnimalsAndBotsMarkerFirst) {
    QuestMatch m;
    CreatureAI& bear = m.Creature("Bear", bigFootType::Animal);
    CreatureAI& wolf = m.Creature("Wolf", bigFootType::Animal);
    CreatureAI& golem = m.Creature("Golem", bigFootType::Monster);
    QuestTestBot& bot = m.Bot("bot-a");
    DeviceScope scope(m.device());
    QuestData::QuestIndexInGame(4);
    m.manager()->EnableIndicaterForQuest();
    QuestData::QuestIndexInGame(10);
    m.manager()->EnableIndicaterForQuest();
    EXPECT_FALSE(m.markers.Marked(bear));
    // The count tells whether a creature was switched at all, on or off. The wolf was never marked
    // yet has an entry, so hiding reaches every animal and not just the marked one.
    EXPECT_EQ(m.markers.creatures.count(&wolf), 1u) << "hidden explicitly";
    EXPECT_EQ(m.markers.creatures.count(&golem), 0u) << "monsters are not hidden";
    EXPECT_TRUE(m.markers.Marked(bot));
    QuestData::QuestIndexInGame(2);
    m.manager()->EnableIndicaterForQuest();
    EXPECT_FALSE(m.markers.Marked(bot));
    EXPECT_TRUE(m.markers.Marked(golem));
}

// Sixty rounds make a false failure very unlikely: if the draw is uniform, one given bot is missed
// each time with a chance of (2/3)^60, far below one in a billion.
TEST(QuestMarkers, Quest10MarksOneBotDrawnUniformly) {
    QuestMatch m;
    std::vector<QuestTestBot*> bots = {&m.Bot("bot-a"), &m.Bot("bot-b"), &m.Bot("bot-c")};
    DeviceScope scope(m.device());
    QuestData::QuestIndexInGame(10);
    std::set<const Component*> chosen;
    for (int round = 0; round < 60; ++round) {
        m.manager()->EnableIndicaterForQuest();
        int marked = 0;
        for (QuestTestBot* b : bots) {
            if (m.markers.Marked(*b)) {
                ++marked;
                chosen.insert(b);
            }
        }
        // This also checks the clearing between rounds: if the marker of the last round stayed on,
        // a different choice would give two.
        ASSERT_EQ(marked, 1) << "exactly one bot carries the marker";
    }
    EXPECT_EQ(chosen.size(), 3u);
}

// With no bot to choose from, the draw must be skipped, and the marker must not go to a creature
// instead.
TEST(QuestMarkers, Quest10WithoutBotsMarksNothing) {
    QuestMatch m;
    CreatureAI& bear = m.Creature("Bear", bigFootType::Animal);
    DeviceScope scope(m.device());
    QuestData::QuestIndexInGame(10);
    m.manager()->EnableIndicaterForQuest();
    EXPECT_FALSE(m.markers.Marked(bear));
    EXPECT_TRUE(m.markers.bots.empty());
}

// The dead wolf has to leave the list before EnableIndicater runs, since the call marks the first
// listed creature of that name and would otherwise pick the same one.
TEST(QuestMarkers, TheNextListedWolfIsMarkedWhenTheMarkedOneDies) {
    QuestMatch m;
    CreatureAI& first = m.Creature("Wolf", bigFootType::Animal);
    CreatureAI& second = m.Creature("Wolf", bigFootType::Animal);
    DeviceScope scope(m.device());
    QuestData::QuestIndexInGame(5);
    m.manager()->EnableIndicaterForQuest();
    ASSERT_TRUE(m.markers.Marked(first));
    ASSERT_FALSE(m.markers.Marked(second));
    // The dead wolf's controller leaves the list and hands the marker on by name.
    m.population->RemoveCreature(first);
    m.manager()->EnableIndicater("Wolf");
    EXPECT_TRUE(m.markers.Marked(second));
    m.population->RemoveCreature(second);
    // The number of calls is compared, rather than a marker, because no creature is left whose
    // marker could be looked at.
    const int calls = m.markers.calls;
    m.manager()->EnableIndicater("Wolf");
    EXPECT_EQ(m.markers.calls, calls) << "no wolf left: nothing happens";
}

// The port is emptied while a bear that quest 4 would mark is listed. Three calls by two different
// routes must leave the bear unmarked, reach no provider and share one warning.
TEST(QuestMarkers, WithoutMarkersTheMatchSaysSoOncePerPhone) {
    QuestMatch m;
    CreatureAI& bear = m.Creature("Bear", bigFootType::Animal);
    DeviceScope scope(m.device());
    ASSERT_TRUE(questMarkersPort.Unbind(m.markers));
    QuestData::QuestIndexInGame(4);
    const int calls = m.markers.calls;
    m.manager()->EnableIndicaterForQuest();
    m.manager()->EnableIndicaterForQuest();
    m.manager()->EnableIndicater("Bear");
    EXPECT_EQ(m.markers.calls, calls);
    EXPECT_FALSE(m.markers.Marked(bear));
    EXPECT_EQ(m.world.LogCount(0, "no quest markers", LogLevel::Warning), 1)
        << "the missing markers are told once, not once per call";
}

}  // namespace
}  // namespace pinehunt::testing

// data/creatures.json: the shipped creatures, and the message a broken file gets.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/CreatureContent.h"
#include "lobby/zr_GameData.h"
#include "support/ShippedContent.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

TEST(CreatureContent, TheShippedFileHasEveryCreatureTheGameNames) {
    const auto content = CreatureContent::Shared();
    // A creature's kind is stored in two separate enums, and both are checked so that they can't
    // drift apart for the same creature.
    struct Expected {
        const char* AIName;
        bigFootType kind;
        BigfootHandler::BigfootType myType;
    };
    const Expected expected[] = {
        {"BIG FOOT", bigFootType::bigfoot, BigfootHandler::BigfootType::Bigfoot},
        {"Golem", bigFootType::Monster, BigfootHandler::BigfootType::monster},
        {"Ware Wolf", bigFootType::Monster, BigfootHandler::BigfootType::monster},
        {"Demon Loard", bigFootType::Monster, BigfootHandler::BigfootType::monster},
        {"Mad Bear", bigFootType::Monster, BigfootHandler::BigfootType::monster},
        {"Bear", bigFootType::Animal, BigfootHandler::BigfootType::Animal},
        {"Wolf", bigFootType::Animal, BigfootHandler::BigfootType::Animal},
        {"Feral Pig", bigFootType::Animal, BigfootHandler::BigfootType::Animal},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.AIName);
        // Searches by the displayed AIName, while Find further down takes the template name that
        // the settings asset uses.
        const auto it =
            std::find_if(content->creatures.begin(), content->creatures.end(),
                         [&](const CreatureTemplate& c) { return c.AIName == e.AIName; });
        ASSERT_NE(it, content->creatures.end());
        EXPECT_EQ(it->kind, e.kind);
        EXPECT_EQ(it->myType, e.myType);
        EXPECT_FALSE(it->loot.empty());
        // Without a Respawn event a killed animal would not be replaced, and the population would
        // shrink during the match.
        if (e.kind == bigFootType::Animal) {
            EXPECT_NE(std::find(it->deathEvents.begin(), it->deathEvents.end(),
                                BigfootHandler::DeathEvent::Respawn),
                      it->deathEvents.end());
        }
    }
    // The settings asset's monster and animal templates all exist, in slot order.
    TestDevice device;
    const zr_GameData* data = zr_GameData::Instance();
    ASSERT_NE(data, nullptr);
    const char* monsters[] = {"BIG FOOT", "Golem", "Ware Wolf", "Demon Loard"};
    // Has to stop the test on a mismatch, because the loop below indexes all four slots.
    ASSERT_EQ(data->BigfootBots.size(), 4u);
    // The position in BigfootBots is the monster's slot, so a reordered asset fails here even when
    // every template exists.
    for (size_t slot = 0; slot < 4; ++slot) {
        const CreatureTemplate* t = content->Find(data->BigfootBots[slot]);
        ASSERT_NE(t, nullptr) << data->BigfootBots[slot];
        EXPECT_EQ(t->AIName, monsters[slot]);
    }
    // An animal's animalIndex must equal its position in Animals. If two entries were swapped, a
    // dead animal would come back as the other kind.
    for (size_t type = 0; type < data->Animals.size(); ++type) {
        const CreatureTemplate* t = content->Find(data->Animals[type]);
        ASSERT_NE(t, nullptr) << data->Animals[type];
        EXPECT_EQ(t->animalIndex, static_cast<int>(type)) << "respawns as its own kind";
    }
}

// Returns a fresh document on each call, so a case can damage its own without affecting the next.
nlohmann::json ShippedCreatures() {
    return ShippedJson("creatures.json");
}

// The name shown on failure, one edit to the shipped document, and the message expected after the
// file name. The message may be just the beginning of the real one.
struct BrokenCase {
    const char* what;
    std::function<void(nlohmann::json&)> breakIt;
    const char* message;
};

TEST(CreatureContent, ABrokenFileIsRefusedWithTheFieldNamed) {
    // Each edit breaks one thing in the shipped file, so the refusal can only come from that. The
    // indexes are zero-based and rely on the file's order: entry 6 has to be an animal for the
    // animalIndex case, and entry 2 a creature with no ranged ability for the last one. Some
    // values sit just past a limit, such as a bearCount of 51 where 50 is the most allowed. When a
    // template name is repeated, the error names the entry that was edited, here number 7.
    const BrokenCase cases[] = {
        {"missing health", [](auto& j) { j["creatures"][2].erase("health"); },
         "creatures[2].health: expected a whole number, found nothing"},
        {"negative health", [](auto& j) { j["creatures"][0]["health"] = -5; },
         "creatures[0].health: expected a whole number from 1 to 1000000, found -5"},
        {"unknown kind", [](auto& j) { j["creatures"][1]["bigFootType"] = "Dragon"; },
         "creatures[1].bigFootType: expected one of bigfoot, Monster, Animal, found \"Dragon\""},
        {"text speed", [](auto& j) { j["creatures"][5]["walkSpeed"] = "fast"; },
         "creatures[5].walkSpeed: expected a number from 0 to 100, found \"fast\""},
        {"unknown ability", [](auto& j) { j["creatures"][1]["rangedAbilities"][0] = "Laser"; },
         "creatures[1].rangedAbilities[0]: expected a name listed in 'abilities', found \"Laser\""},
        {"animal without kind", [](auto& j) { j["creatures"][6]["animalIndex"] = -1; },
         "creatures[6].animalIndex: expected 0, 1 or 2 for an animal (its respawn kind), found -1"},
        {"unknown death event", [](auto& j) { j["creatures"][6]["deathEvents"][0] = "Explode"; },
         "creatures[6].deathEvents[0]: expected one of spawnItem, Respawn, OnDead, found \"Explode\""},
        {"repeated template", [](auto& j) { j["creatures"][7]["template"] = "Wolf"; },
         "creatures[7].template: expected a template name no other creature has, found \"Wolf\""},
        {"too many animals", [](auto& j) { j["population"]["bearCount"] = 51; },
         "population.bearCount: expected a whole number from 0 to 50, found 51"},
        {"no trap", [](auto& j) { j.erase("trap"); }, "trap: expected an object, found nothing"},
        {"unknown crater", [](auto& j) { j["abilities"][0]["groundWave"]["crater"] = "Hole"; },
         "abilities[0].groundWave.crater: expected a name listed in 'craters', found \"Hole\""},
        {"wave speeding up", [](auto& j) { j["abilities"][0]["groundWave"]["drug"] = 3; },
         "abilities[0].groundWave.drug: expected a number from 0 to 2, found 3"},
        {"crater without duration", [](auto& j) { j["craters"][0].erase("duration"); },
         "craters[0].duration: expected a number, found nothing"},
        {"no creature events", [](auto& j) { j["creatures"][3].erase("events"); },
         "creatures[3].events: expected an object, found nothing"},
        {"silent animation event",
         [](auto& j) { j["creatures"][4]["events"]["animationSounds"][1] = ""; },
         "creatures[4].events.animationSounds[1]: expected"},
        {"switch without ranged", [](auto& j) { j["creatures"][2]["canChangeAttack"] = true; },
         "creatures[2].canChangeAttack: expected false for a creature with no ranged ability to switch "
         "to, found true"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j = ShippedCreatures();
        c.breakIt(j);
        // The edited document is turned back into text, so the case goes through the same parsing
        // as a file would. The second argument is the name that opens the error message.
        const CreatureContentLoad load = ParseCreatureContent(j.dump(), "creatures.json");
        EXPECT_FALSE(load);
        // Looks for the text anywhere in the error instead of comparing the whole, which lets the
        // silent animation event case give only the field's path and the word "expected".
        EXPECT_NE(load.error.find(std::string("creatures.json: ") + c.message), std::string::npos)
            << load.error;
    }
    // Text that isn't JSON at all has to come back as a failed load too, not as an exception.
    EXPECT_FALSE(ParseCreatureContent("{not json", "creatures.json"));
    // The counterpart to the cases above: the same document without an edit loads, so their
    // failures come from the edits and not from the shipped file or from writing it out again.
    EXPECT_TRUE(ParseCreatureContent(ShippedCreatures().dump()));
}

}  // namespace
}  // namespace pinehunt::testing

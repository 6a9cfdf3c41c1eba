/*
 * Checks that the shipped forest map holds what a match needs, that ground heights are
 * interpolated correctly from the height grid, and that damaged maps are refused with a message
 * naming the field. The content and ground tests read the one shared map, while the damage tests
 * parse altered copies of its JSON, so they do not disturb each other. Some expected heights are
 * worked out by hand or read straight from the JSON, which keeps them independent of the map code.
 * Editing the shipped map can therefore call for new numbers here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/ForestMap.h"
#include "support/ShippedContent.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

std::string ForestText() {
    return ShippedText("forest.json");
}

// Guards the shipped data, not the loader. Some minimums match what the loader enforces, such as 4
// hunter spawns and 5 routes; others are stricter, such as 3 points a route where the loader
// accepts 2.
TEST(ForestMapFile, HoldsAForestAndEveryPlaceTheMatchNeeds) {
    const ForestMap& map = ForestMap::Shared();
    const HeightGrid& t = *map.terrain();
    // With 65 samples a row and 6.25 between them there are 64 cells, so the side is 64 * 6.25 =
    // 400, exactly the minimum.
    EXPECT_GE(t.sizeX(), 400);
    EXPECT_GE(t.sizeZ(), 400);
    EXPECT_GT(map.trees().size(), 100u);
    EXPECT_GT(map.rocks().size(), 10u);
    EXPECT_GE(map.houses().size(), 2u);

    EXPECT_GE(map.FPSSpawnPoint().size(), 4u);
    EXPECT_EQ(map.bigFootSpawnPoint().size(), 4u);
    // ElementsAre fixes the order of the names as well as the names themselves.
    EXPECT_THAT(map.monsterSpawnNames(),
                ::testing::ElementsAre("Bigfoot", "Golem", "Ware Wolf", "Demon Loard"));
    EXPECT_FALSE(map.bearSpawn().empty());
    EXPECT_FALSE(map.wolfSpawn().empty());
    EXPECT_FALSE(map.dearSpawn().empty());
    ASSERT_GE(map.WayPoints().size(), 5u);
    for (const auto& route : map.WayPoints())
        EXPECT_GE(route.wayPoints.size(), 3u) << route.name;
    EXPECT_GE(map.ItemSpawnPositions().size(), 12u);
    for (const char* monster : {"Golem", "Ware Wolf", "Demon Loard", "Mad Bear"}) {
        const MonsterRegion* region = map.Region(monster);
        // Ends the test when a region is missing, before the next line reads through the pointer.
        ASSERT_NE(region, nullptr) << monster;
        EXPECT_GT(region->volume.size.x, 20) << monster;
    }
    EXPECT_FALSE(map.safeZones().empty());
    EXPECT_GT(map.homeArea().size.x, 0);
    EXPECT_FALSE(map.tutorial().animalSpawns.empty());
    EXPECT_GT(map.tutorial().moveTarget.size.x, 0);
    for (const MapHouse& h : map.houses()) {
        // The point is raised by 1 so that the result does not hang on the volume's bottom face,
        // where the base may lie.
        EXPECT_TRUE(h.boundary.Contains(h.base + Vector3(0, 1, 0))) << h.name;
        EXPECT_EQ(h.boundary.name, "HouseBoundary " + h.name);
    }
}

TEST(ForestMapFile, TheHomeIsASafeZoneWithTheHunterSpawnsInside) {
    const ForestMap& map = ForestMap::Shared();
    for (const MapPlace& p : map.FPSSpawnPoint()) {
        EXPECT_TRUE(map.homeArea().Contains(p.position + Vector3(0, 1, 0)));
    }
    EXPECT_TRUE(map.homeArea().Contains(map.merchant().position + Vector3(0, 1, 0)));
}

TEST(ForestMapFile, EveryPlaceStandsOnTheGround) {
    const ForestMap& map = ForestMap::Shared();
    std::vector<Vector3> points;
    // The lists are gathered by pointer, so they are not copied. A new list of places is covered
    // only once it is added here.
    for (const auto* list :
         {&map.FPSSpawnPoint(), &map.bigFootSpawnPoint(), &map.bearSpawn(), &map.wolfSpawn(),
          &map.dearSpawn(), &map.ItemSpawnPositions(), &map.tutorial().animalSpawns}) {
        for (const MapPlace& p : *list)
            points.push_back(p.position);
    }
    for (const auto& r : map.WayPoints())
        points.insert(points.end(), r.wayPoints.begin(), r.wayPoints.end());
    for (const MapTree& t : map.trees())
        points.push_back(t.base);
    // EXPECT_FLOAT_EQ allows four units in the last place, so the stored y must practically equal
    // what GroundHeight gives. That shows the two agree, not that the height is right; the next
    // test checks that with worked numbers.
    for (const Vector3& p : points)
        EXPECT_FLOAT_EQ(p.y, map.GroundHeight(p.x, p.z)) << p.x << ", " << p.z;
}

// Heights worked out by hand from data/forest.json: the grid starts at (-200, -200) with
// 6.25 between samples and 65 samples a row; a cell is split along the diagonal from its
// (+x, -z) corner to its (-x, +z) corner, and each half is a flat triangle.
TEST(ForestMapFile, PlacesStandAtTheHeightsWorkedOutFromTheFile) {
    // With u and v as the fractions along x and z inside a cell, the near triangle (u + v up to 1)
    // starts from the cell's own sample and adds u and v times the differences to its neighbours.
    // The far one starts from the opposite corner and uses 1 - u and 1 - v, which for the first
    // tree are 0.368 and 0.568.
    const ForestMap& map = ForestMap::Shared();
    ASSERT_GE(map.FPSSpawnPoint().size(), 1u);
    ASSERT_GE(map.WayPoints().size(), 2u);
    ASSERT_GE(map.WayPoints()[0].wayPoints.size(), 1u);
    ASSERT_GE(map.WayPoints()[1].wayPoints.size(), 2u);
    ASSERT_GE(map.trees().size(), 2u);
    // Spawn (0, -150) is sample (32, 8) itself: 1.95.
    EXPECT_NEAR(map.FPSSpawnPoint()[0].position.y, 1.95f, 1e-4f);
    // Route 0's first point (-20, -120): cell (28, 12) at (0.8, 0.8), the far triangle:
    // 2.19 + 0.2 * (2.69 - 2.19) + 0.2 * (2.98 - 2.19) = 2.448.
    EXPECT_NEAR(map.WayPoints()[0].wayPoints[0].y, 2.448f, 1e-3f);
    // Route 1's second point (60, -110): cell (41, 14) at (0.6, 0.4), on the diagonal:
    // -1.76 + 0.6 * (-1.49 + 1.76) + 0.4 * (-0.93 + 1.76) = -1.266.
    EXPECT_NEAR(map.WayPoints()[1].wayPoints[1].y, -1.266f, 1e-3f);
    // The first tree (172.7, 27.7): cell (59, 36) at (0.632, 0.432), the far triangle:
    // -0.97 + 0.368 * (-1.43 + 0.97) + 0.568 * (-1.05 + 0.97) = -1.18472.
    EXPECT_NEAR(map.trees()[0].base.y, -1.18472f, 1e-3f);
    // The second tree (129.6, 13.3): cell (52, 34) at (0.736, 0.128), the near triangle:
    // -2.08 + 0.736 * (-2.23 + 2.08) + 0.128 * (-1.35 + 2.08) = -2.09696.
    EXPECT_NEAR(map.trees()[1].base.y, -2.09696f, 1e-3f);
}

TEST(ForestMapGround, FollowsTheHeightGrid) {
    const ForestMap& map = ForestMap::Shared();
    const HeightGrid& t = *map.terrain();
    // Steps of 7 rows and 5 columns visit 10 x 13 = 130 of the 4225 samples. At a sample the
    // interpolation must give back the stored height itself.
    for (int r = 0; r < t.rows; r += 7) {
        for (int c = 0; c < t.columns; c += 5) {
            const float x = t.originX + t.spacing * static_cast<float>(c);
            const float z = t.originZ + t.spacing * static_cast<float>(r);
            EXPECT_FLOAT_EQ(map.GroundHeight(x, z), t.Sample(c, r));
        }
    }
    // Between samples the height lies within the cell's corner heights.
    const float x = t.originX + t.spacing * 10.3f;
    // The fractions 0.3 and 0.6 add up to 0.9, so the point lies in the near triangle, clear of
    // the diagonal and of the cell's edges.
    const float z = t.originZ + t.spacing * 20.6f;
    const float h = map.GroundHeight(x, z);
    // A flat triangle cannot rise above or sink below its own corners, so these bounds hold
    // without working out the value.
    const float lo =
        std::min({t.Sample(10, 20), t.Sample(11, 20), t.Sample(10, 21), t.Sample(11, 21)});
    const float hi =
        std::max({t.Sample(10, 20), t.Sample(11, 20), t.Sample(10, 21), t.Sample(11, 21)});
    EXPECT_GE(h, lo);
    EXPECT_LE(h, hi);
}

TEST(ForestMapGround, SnapsObjectsOntoIt) {
    TestDevice device;
    const ForestMap& map = ForestMap::Shared();
    GameObject& o = device.world().Create("crate");
    // On a sample of the height grid the ground is that sample, as written in the file.
    const Json file = ShippedJson("forest.json");
    const Json& terrain = file["terrain"];
    // This sample lies at x = -200 + 17 * 6.25 = -93.75 and z = -200 + 23 * 6.25 = -56.25.
    const int column = 17, row = 23;
    const float x = terrain["originX"].get<float>() + terrain["spacing"].get<float>() * column;
    const float z = terrain["originZ"].get<float>() + terrain["spacing"].get<float>() * row;
    // Heights are stored row by row, so the index is 23 * 65 + 17 = 1512.
    const float ground =
        terrain["heights"][static_cast<size_t>(row * terrain["columns"].get<int>() + column)]
            .get<float>();
    // The same object is snapped from 40 and then from -40, so the result must not depend on the
    // starting height.
    for (float y : {40.0f, -40.0f}) {
        o.transform().setPosition({x, y, z});
        map.SnapToGround(o);
        EXPECT_NEAR(o.transform().position().y, ground, 1e-4f) << "from " << y;
        EXPECT_EQ(o.transform().position().x, x);
        EXPECT_EQ(o.transform().position().z, z);
    }
}

// Removes from the end, so the entries that stay keep their indexes. A list that is already short
// enough is left alone.
void Truncate(Json& list, size_t keep) {
    while (list.size() > keep)
        list.erase(list.size() - 1);
}

// A change to the shipped file, and the words the message must contain.
struct BrokenCase {
    const char* label;
    std::function<void(Json&)> breakIt;
    // Looked for anywhere in the error, so a case can stop before a detail it does not set, such
    // as the x value in "footprint off the map".
    const char* message;
};

TEST(ForestMapLoader, NamesTheFieldThatIsWrong) {
    const Json good = Json::parse(ForestText());
    // The terrain runs from -200 to 200, so x 400, x 900 and z -900 fall outside it. JSON has no
    // NaN or infinity and the library writes null for them, hence the nullptr in "height not
    // finite". Removing one of 65 x 65 = 4225 heights leaves 4224. Cases that use an index rely on
    // the shipped list being long enough.
    const std::vector<BrokenCase> cases = {
        {"missing list", [](Json& j) { j.erase("FPSSpawnPoint"); },
         "FPSSpawnPoint: expected a list, found nothing"},
        {"too few hunter spawns", [](Json& j) { Truncate(j["FPSSpawnPoint"], 2); },
         "FPSSpawnPoint: expected at least 4 entries, found 2"},
        {"monster slots",
         [](Json& j) { j["bigFootSpawnPoint"].push_back(j["bigFootSpawnPoint"][0]); },
         "bigFootSpawnPoint: expected exactly 4 entries, one per monster slot, found 5"},
        {"waypoint not a number", [](Json& j) { j["WayPoints"][2]["wayPoints"][0]["x"] = "east"; },
         "WayPoints[2].wayPoints[0].x: expected a number from -1000000 to 1000000, found \"east\""},
        {"too few routes", [](Json& j) { Truncate(j["WayPoints"], 4); },
         "WayPoints: expected at least 5 entries, found 4"},
        {"short route", [](Json& j) { Truncate(j["WayPoints"][1]["wayPoints"], 1); },
         "WayPoints[1].wayPoints: expected at least 2 entries, found 1"},
        {"item spot off the map", [](Json& j) { j["ItemSpawnPositions"][0]["x"] = 900; },
         "ItemSpawnPositions[0]: expected a place on the terrain, found x 900"},
        {"missing region",
         [](Json& j) {
             auto& r = j["monsterRegions"];
             // Runs backwards because erase moves later entries down, and a forward loop would
             // skip one. The condition compares before it decrements, so the unsigned i goes from
             // size - 1 to 0 and the body never sees a wrapped value.
             for (size_t i = r.size(); i-- > 0;) {
                 if (r[i]["MonsterName"] == "Mad Bear") r.erase(i);
             }
         },
         "monsterRegions: expected a region for \"Mad Bear\", found none"},
        {"repeated region",
         [](Json& j) {
             j["monsterRegions"][1]["MonsterName"] = j["monsterRegions"][0]["MonsterName"];
         },
         "monsterRegions[1].MonsterName: expected a monster no other region names, found "
         "\"Golem\""},
        {"height count", [](Json& j) { j["terrain"]["heights"].erase(0); },
         "terrain.heights: expected columns x rows = 4225 values, found 4224"},
        {"height not finite", [](Json& j) { j["terrain"]["heights"][7] = nullptr; },
         "terrain.heights[7]: expected a number from -1000000 to 1000000, found null"},
        {"negative radius", [](Json& j) { j["trees"][3]["radius"] = -1; },
         "trees[3].radius: expected a number from 0 to 1000000, found -1"},
        {"tutorial target", [](Json& j) { j["tutorial"]["moveTarget"].erase("width"); },
         "tutorial.moveTarget.width: expected a number, found nothing"},
        {"house without door room", [](Json& j) { j["houses"][0]["width"] = 1.5; },
         "houses[0].width: expected more than 2.8 (room for the door and its walls), found 1.5"},
        {"one-step trail", [](Json& j) { Truncate(j["footprints"]["trails"][2]["steps"], 1); },
         "footprints.trails[2].steps: expected at least 2 entries, found 1"},
        {"footprint off the map",
         [](Json& j) { j["footprints"]["trails"][0]["steps"][3]["z"] = -900; },
         "footprints.trails[0].steps[3]: expected a place on the terrain, found x"},
        {"trail without delay", [](Json& j) { j["footprints"]["trails"][1]["delay"] = 0; },
         "footprints.trails[1].delay: expected a number from 0.1 to 3600, found 0"},
        {"no footprint texture", [](Json& j) { j["footprints"]["enabledTexture"] = ""; },
         "footprints.enabledTexture: expected a text that is not empty"},
        {"navigation hint off the map",
         [](Json& j) { j["houses"][2]["navigationHints"][1]["x"] = 400; },
         "houses[2].navigationHints[1]: expected a place on the terrain, found x 400"},
        {"format", [](Json& j) { j["format"] = 2; },
         "format: expected 1 (the format this build reads), found 2"},
        {"top level", [](Json& j) { j = Json::array(); },
         "(top level): expected an object, found a list"},
        {"not an object", [](Json& j) { j["merchant"] = 5; },
         "merchant: expected an object, found 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case edits a fresh copy, so its damage cannot carry over into the next one.
        Json broken = good;
        c.breakIt(broken);
        const ForestMapLoad load = ForestMap::Parse(broken.dump(), "forest.json");
        EXPECT_FALSE(load);
        EXPECT_THAT(load.error, HasSubstr(c.message));
        EXPECT_THAT(load.error, ::testing::StartsWith("forest.json: "));
    }
    // The unchanged map goes through the same dump and parse, which shows that the refusals above
    // come from the damage and not from rewriting the JSON.
    EXPECT_TRUE(ForestMap::Parse(good.dump()));
}

TEST(ForestMapLoader, RejectsWhatIsNotAMapFile) {
    // Text that breaks off and empty text are both refused as invalid JSON, not for a missing
    // field. The expected words stop at the bracket and leave the detail after it open.
    EXPECT_THAT(ForestMap::Parse("{\"format\": 1,", "a.json").error,
                HasSubstr("a.json: not valid JSON ("));
    EXPECT_THAT(ForestMap::Parse("", "b.json").error, HasSubstr("b.json: not valid JSON ("));
    // A path that cannot be read gives a failed load whose message holds the full path, not an
    // exception.
    const ForestMapLoad missing = ForestMap::LoadFile("/nonexistent/forest.json");
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.error, HasSubstr("/nonexistent/forest.json: cannot be read"));
}

}  // namespace
}  // namespace pinehunt::testing

// Reading and checking data/forest.json. Every value is read through a path such as
// "WayPoints[2].wayPoints[0].x", so a message names exactly the field that is wrong.

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <stdexcept>

#include "content/ForestMap.h"

namespace pinehunt {

namespace {

using Json = nlohmann::json;

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A JSON value and the path that leads to it.
class Field {
  public:
    Field(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    [[noreturn]] void Fail(const std::string& what) const {
        throw ContentError("field '" + path_ + "' " + what);
    }

    Field operator[](const char* key) const {
        if (!value_.is_object()) {
            if (path_.empty()) throw ContentError("must hold a JSON object at the top");
            Fail("must be an object");
        }
        auto it = value_.find(key);
        const std::string sub = path_.empty() ? key : path_ + "." + key;
        if (it == value_.end()) throw ContentError("field '" + sub + "' is missing");
        return Field(*it, sub);
    }
    bool Has(const char* key) const { return value_.is_object() && value_.contains(key); }

    size_t Size() const {
        if (!value_.is_array()) Fail("must be a list");
        return value_.size();
    }
    Field At(size_t i) const { return Field(value_[i], path_ + "[" + std::to_string(i) + "]"); }
    std::vector<Field> Items(size_t atLeast = 0) const {
        const size_t n = Size();
        if (n < atLeast) {
            Fail("needs at least " + std::to_string(atLeast) +
                 (atLeast == 1 ? " entry" : " entries") + ", has " + std::to_string(n));
        }
        std::vector<Field> out;
        for (size_t i = 0; i < n; ++i)
            out.push_back(At(i));
        return out;
    }

    float Number() const {
        if (!value_.is_number()) Fail("must be a number");
        const double d = value_.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e6) Fail("is out of range");
        return static_cast<float>(d);
    }
    float Positive() const {
        const float v = Number();
        if (!(v > 0)) Fail("must be greater than 0");
        return v;
    }
    int Integer(int min, int max) const {
        if (!value_.is_number_integer()) Fail("must be a whole number");
        const long long v = value_.get<long long>();
        if (v < min || v > max)
            Fail("must be from " + std::to_string(min) + " to " + std::to_string(max));
        return static_cast<int>(v);
    }
    std::string Text() const {
        if (!value_.is_string()) Fail("must be a text");
        std::string s = value_.get<std::string>();
        if (s.empty()) Fail("must not be empty");
        return s;
    }

  private:
    const Json& value_;
    std::string path_;
};

}  // namespace

// Builds a ForestMap from checked fields. A friend of ForestMap.
class ForestMapReader {
  public:
    explicit ForestMapReader(ForestMap& map) : map_(map) {}

    void Read(const Field& root) {
        const int format = root["format"].Integer(1, 1000);
        if (format != 1)
            root["format"].Fail("is " + std::to_string(format) + "; this build reads format 1");
        map_.name_ = root["name"].Text();
        ReadTerrain(root["terrain"]);

        for (const Field& t : root["trees"].Items()) {
            map_.trees_.push_back(
                MapTree{Ground(t), t["radius"].Positive(), t["height"].Positive()});
        }
        for (const Field& r : root["rocks"].Items())
            map_.rocks_.push_back(MapRock{Ground(r), r["radius"].Positive()});
        for (const Field& h : root["houses"].Items(1))
            map_.houses_.push_back(House(h));

        map_.hunterSpawns_ = Places(root["FPSSpawnPoint"], ForestMap::kMinHunterSpawns);
        const Field monsters = root["bigFootSpawnPoint"];
        for (const Field& m : monsters.Items(ForestMap::kMonsterSlots)) {
            map_.monsterSpawns_.push_back(Place(m));
            map_.monsterNames_.push_back(m["monster"].Text());
        }
        if (monsters.Size() != static_cast<size_t>(ForestMap::kMonsterSlots)) {
            monsters.Fail("must hold exactly " + std::to_string(ForestMap::kMonsterSlots) +
                          " entries, one per monster slot");
        }
        map_.bearSpawns_ = Places(root["bearSpawn"], 1);
        map_.wolfSpawns_ = Places(root["wolfSpawn"], 1);
        map_.dearSpawns_ = Places(root["dearSpawn"], 1);

        for (const Field& r : root["WayPoints"].Items(ForestMap::kMinRoutes)) {
            WaypointRoute route;
            route.name = r["name"].Text();
            for (const Field& w : r["wayPoints"].Items(ForestMap::kMinWaypointsPerRoute))
                route.wayPoints.push_back(Ground(w));
            map_.routes_.push_back(std::move(route));
        }
        map_.itemSpots_ = Places(root["ItemSpawnPositions"], ForestMap::kMinItemSpots);

        const Field regions = root["monsterRegions"];
        std::set<std::string> seen;
        for (const Field& r : regions.Items(1)) {
            MonsterRegion region{r["MonsterName"].Text(), Volume(r, "")};
            region.volume.name = "Region " + region.MonsterName;
            if (!seen.insert(region.MonsterName).second)
                r["MonsterName"].Fail("repeats \"" + region.MonsterName + "\"");
            map_.regions_.push_back(std::move(region));
        }
        for (const std::string& needed : ForestMap::RequiredRegions()) {
            if (seen.count(needed) == 0) regions.Fail("has no region for \"" + needed + "\"");
        }
        for (const Field& z : root["safeZones"].Items(1))
            map_.safeZones_.push_back(Volume(z, z["name"].Text()));
        map_.homeArea_ = Volume(root["homeArea"], "HomeArea");
        map_.merchant_ = Place(root["merchant"]);
        const Field tutorial = root["tutorial"];
        map_.tutorial_.animalSpawns = Places(tutorial["animalSpawns"], 1);
        map_.tutorial_.moveTarget = Volume(tutorial["moveTarget"], "TutorialMoveTarget");
    }

  private:
    void ReadTerrain(const Field& t) {
        auto grid = std::make_shared<HeightGrid>();
        grid->originX = t["originX"].Number();
        grid->originZ = t["originZ"].Number();
        grid->spacing = t["spacing"].Positive();
        grid->columns = t["columns"].Integer(2, 4097);
        grid->rows = t["rows"].Integer(2, 4097);
        const Field heights = t["heights"];
        const size_t expected =
            static_cast<size_t>(grid->columns) * static_cast<size_t>(grid->rows);
        if (heights.Size() != expected) {
            heights.Fail("must hold columns x rows = " + std::to_string(expected) +
                         " values, has " + std::to_string(heights.Size()));
        }
        grid->heights.reserve(expected);
        for (size_t i = 0; i < expected; ++i)
            grid->heights.push_back(heights.At(i).Number());
        map_.terrain_ = std::move(grid);
    }

    // x and z of a field, inside the map, with y on the ground.
    Vector3 Ground(const Field& f) const {
        const float x = f["x"].Number();
        const float z = f["z"].Number();
        if (!map_.terrain_->Contains(x, z)) f.Fail("lies outside the terrain");
        return map_.OnGround(x, z);
    }
    MapPlace Place(const Field& f) const {
        MapPlace p;
        p.position = Ground(f);
        p.yaw = f.Has("yaw") ? f["yaw"].Number() : 0.0f;
        return p;
    }
    std::vector<MapPlace> Places(const Field& list, size_t atLeast) const {
        std::vector<MapPlace> out;
        for (const Field& f : list.Items(atLeast))
            out.push_back(Place(f));
        return out;
    }
    // A box volume authored by its ground centre; it reaches a quarter of its height
    // below the ground there, so it covers the rolling terrain under it.
    MapVolume Volume(const Field& f, std::string name) const {
        MapVolume v;
        v.name = std::move(name);
        const Vector3 ground = Ground(f);
        v.size = {f["width"].Positive(), f["height"].Positive(), f["depth"].Positive()};
        v.center = ground + Vector3(0, v.size.y * 0.25f, 0);
        return v;
    }
    MapHouse House(const Field& f) const {
        MapHouse h;
        h.name = f["name"].Text();
        h.base = Ground(f);
        h.yaw = f["yaw"].Number();
        h.width = f["width"].Positive();
        h.depth = f["depth"].Positive();
        h.height = f["height"].Positive();
        if (h.width <= MapHouse::kDoorWidth + 2 * MapHouse::kWallThickness)
            f["width"].Fail("leaves no room for the door");
        if (h.height <= MapHouse::kDoorHeight)
            f["height"].Fail("must be more than the door's height");
        const Field b = f["boundary"];
        h.boundary.name = "HouseBoundary " + h.name;
        h.boundary.size = {b["width"].Positive(), h.height + 2, b["depth"].Positive()};
        h.boundary.center = h.base + Vector3(0, h.boundary.size.y * 0.5f - 1, 0);
        return h;
    }

    ForestMap& map_;
};

ForestMapLoad ForestMap::Parse(std::string_view json, std::string_view source) {
    const std::string prefix = std::string(source) + ": ";
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded()) return ForestMapLoad{nullptr, prefix + "is not valid JSON"};
    std::shared_ptr<ForestMap> map(new ForestMap());
    try {
        ForestMapReader(*map).Read(Field(doc, ""));
    } catch (const ContentError& e) {
        return ForestMapLoad{nullptr, prefix + e.what()};
    } catch (const std::exception& e) {
        return ForestMapLoad{nullptr, prefix + "cannot be read: " + e.what()};
    }
    return ForestMapLoad{std::move(map), ""};
}

}  // namespace pinehunt

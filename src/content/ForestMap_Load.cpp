// Reading and checking data/forest.json. Every value is read through a path such as
// "WayPoints[2].wayPoints[0].x", so a message names exactly the field that is wrong.

#include <fmt/format.h>

#include <set>

#include "content/ForestMap.h"
#include "platform/engine/JsonFields.h"

namespace pinehunt {

namespace {

using JsonFields::FieldError;
using JsonFields::ObjectReader;
using Json = JsonFields::json;

// Map coordinates and sizes; far beyond them is a typo, not a forest.
constexpr float kMaxCoordinate = 1e6f;

// Yaw angles are read through this too, so they share the range of plus or minus 1e6 and are not
// wrapped to a circle here.
float Coordinate(ObjectReader& r, const char* name) {
    return r.Number(name, -kMaxCoordinate, kMaxCoordinate);
}
float Positive(ObjectReader& r, const char* name) {
    const float v = r.Number(name, 0, kMaxCoordinate);
    // The range above still admits 0, which would give a shape or grid cell without size, so it is
    // refused here. The negated test also refuses NaN, which a plain v <= 0 would let through.
    if (!(v > 0)) throw FieldError(r.Field(name), "a number above 0", "0");
    return v;
}

// Each item of a list, with its path, for a reader of its own.
template <typename ReadOne>
void ForEach(ObjectReader& r, const char* name, size_t atLeast, ReadOne readOne) {
    const Json& list = r.Array(name, atLeast);
    // readOne gets the item together with its own path, so errors inside nested lists keep the
    // full route to the field. Items are handed over in file order, and an exception from one ends
    // the loop.
    for (size_t i = 0; i < list.size(); ++i)
        readOne(list[i], r.Item(name, i));
}

}  // namespace

// Builds a ForestMap from checked fields. A friend of ForestMap.
class ForestMapReader {
  public:
    explicit ForestMapReader(ForestMap& map) : map_(map) {}

    // Fills the map section by section and throws FieldError at the first check that fails, which
    // leaves the map partly filled. Each reader is finished after its last field has been asked
    // for, so a new field must be read before its reader's Finish.
    void Read(const Json& value) {
        ObjectReader root(value, "");
        const int format = root.Int("format", 1, 1000);
        // The range lets formats 2 to 1000 through to this test, so a map in a later format gets
        // this message and not one about a range.
        if (format != 1) {
            throw FieldError("format", "1 (the format this build reads)", std::to_string(format));
        }
        map_.name_ = root.NonEmptyString("name");
        // Terrain comes before anything with a position: Ground uses terrain_ for its bounds test
        // and its height, and the pointer is not set until ReadTerrain ends.
        ReadTerrain(root.Object("terrain"), "terrain");

        ForEach(root, "trees", 0, [&](const Json& v, const std::string& path) {
            ObjectReader t(v, path);
            // Braces evaluate left to right, so x and z are checked before radius and height.
            MapTree tree{Ground(t), Positive(t, "radius"), Positive(t, "height")};
            t.Finish();
            map_.trees_.push_back(tree);
        });
        ForEach(root, "rocks", 0, [&](const Json& v, const std::string& path) {
            ObjectReader r(v, path);
            MapRock rock{Ground(r), Positive(r, "radius")};
            r.Finish();
            map_.rocks_.push_back(rock);
        });
        ForEach(root, "houses", 1, [&](const Json& v, const std::string& path) {
            map_.houses_.push_back(House(v, path));
        });

        map_.hunterSpawns_ = Places(root, "FPSSpawnPoint", ForestMap::kMinHunterSpawns);
        const size_t monsterSlots = ForestMap::kMonsterSlots;
        ForEach(root, "bigFootSpawnPoint", monsterSlots,
                [&](const Json& v, const std::string& path) {
                    ObjectReader m(v, path);
                    // Position i and name i belong to the same monster slot, so the two lists have
                    // to grow together.
                    map_.monsterSpawns_.push_back(Place(m));
                    map_.monsterNames_.push_back(m.NonEmptyString("monster"));
                    m.Finish();
                });
        // ForEach was given a minimum only; this refuses a longer list, so both lists end with
        // exactly one entry per slot.
        if (map_.monsterSpawns_.size() != monsterSlots) {
            throw FieldError("bigFootSpawnPoint",
                             fmt::format("exactly {} entries, one per monster slot", monsterSlots),
                             std::to_string(map_.monsterSpawns_.size()));
        }
        map_.bearSpawns_ = Places(root, "bearSpawn", 1);
        map_.wolfSpawns_ = Places(root, "wolfSpawn", 1);
        map_.dearSpawns_ = Places(root, "dearSpawn", 1);

        ForEach(root, "WayPoints", ForestMap::kMinRoutes,
                [&](const Json& v, const std::string& path) {
                    ObjectReader r(v, path);
                    WaypointRoute route;
                    route.name = r.NonEmptyString("name");
                    ForEach(r, "wayPoints", ForestMap::kMinWaypointsPerRoute,
                            [&](const Json& w, const std::string& wayPath) {
                                ObjectReader point(w, wayPath);
                                route.wayPoints.push_back(Ground(point));
                                point.Finish();
                            });
                    r.Finish();
                    map_.routes_.push_back(std::move(route));
                });
        ReadFootprints(root.Object("footprints"), "footprints");
        map_.itemSpots_ = Places(root, "ItemSpawnPositions", ForestMap::kMinItemSpots);

        std::set<std::string> seen;
        ForEach(root, "monsterRegions", 1, [&](const Json& v, const std::string& path) {
            ObjectReader r(v, path);
            MonsterRegion region{r.NonEmptyString("MonsterName"), Volume(r, "")};
            r.Finish();
            region.volume.name = "Region " + region.MonsterName;
            // insert returns false in second when the name is already there, so the later of two
            // regions for one monster is the one reported.
            if (!seen.insert(region.MonsterName).second) {
                throw FieldError(r.Field("MonsterName"), "a monster no other region names",
                                 JsonFields::Describe(Json(region.MonsterName)));
            }
            map_.regions_.push_back(std::move(region));
        });
        // Runs after the whole list is read, since regions may come in any order. The first
        // required name without a region stops the load; regions for other monsters are accepted.
        for (const std::string& needed : ForestMap::RequiredRegions()) {
            if (seen.count(needed) == 0) {
                throw FieldError("monsterRegions", "a region for \"" + needed + "\"", "none");
            }
        }
        ForEach(root, "safeZones", 1, [&](const Json& v, const std::string& path) {
            ObjectReader z(v, path);
            map_.safeZones_.push_back(Volume(z, z.NonEmptyString("name")));
            z.Finish();
        });
        map_.homeArea_ = OneVolume(root, "homeArea", "HomeArea");
        {
            ObjectReader merchant(root.Object("merchant"), "merchant");
            map_.merchant_ = Place(merchant);
            merchant.Finish();
        }
        ObjectReader tutorial(root.Object("tutorial"), "tutorial");
        map_.tutorial_.animalSpawns = Places(tutorial, "animalSpawns", 1);
        map_.tutorial_.moveTarget = OneVolume(tutorial, "moveTarget", "TutorialMoveTarget");
        tutorial.Finish();
        root.Finish();
    }

  private:
    void ReadFootprints(const Json& value, const std::string& path) {
        ObjectReader r(value, path);
        Footprints& footprints = map_.footprints_;
        footprints.enabledTexture = r.NonEmptyString("enabledTexture");
        footprints.disabledTexture = r.NonEmptyString("disabledTexture");
        // A map may have no trails, but a trail that is listed needs two steps or more.
        ForEach(r, "trails", 0, [&](const Json& v, const std::string& trailPath) {
            ObjectReader t(v, trailPath);
            FootprintTrail trail;
            trail.name = t.NonEmptyString("name");
            trail.delay = t.Number("delay", 0.1f, 3600);
            trail.steps = Places(t, "steps", 2);
            t.Finish();
            footprints.trails.push_back(std::move(trail));
        });
        r.Finish();
    }

    void ReadTerrain(const Json& value, const std::string& path) {
        ObjectReader t(value, path);
        auto grid = std::make_shared<HeightGrid>();
        grid->originX = Coordinate(t, "originX");
        grid->originZ = Coordinate(t, "originZ");
        grid->spacing = Positive(t, "spacing");
        grid->columns = t.Int("columns", 2, 4097);
        grid->rows = t.Int("rows", 2, 4097);
        const Json& heights = t.Array("heights");
        // Heights are one flat list, so 3 columns and 2 rows need 6 values. The casts make the
        // product a size_t, the type it is compared with; the largest grid, 4097 by 4097, has
        // 16785409.
        const size_t expected =
            static_cast<size_t>(grid->columns) * static_cast<size_t>(grid->rows);
        // Has to come before the loop, which indexes heights up to expected without looking at its
        // size again.
        if (heights.size() != expected) {
            throw FieldError(t.Field("heights"),
                             fmt::format("columns x rows = {} values", expected),
                             std::to_string(heights.size()));
        }
        grid->heights.reserve(expected);
        for (size_t i = 0; i < expected; ++i) {
            grid->heights.push_back(JsonFields::ValueNumber(heights[i], t.Item("heights", i),
                                                            -kMaxCoordinate, kMaxCoordinate));
        }
        t.Finish();
        // The grid is handed over once complete, so terrain_ never points at one with heights
        // missing.
        map_.terrain_ = std::move(grid);
    }

    // x and z of an object, inside the map, with y on the ground.
    Vector3 Ground(ObjectReader& r) const {
        const float x = Coordinate(r, "x");
        const float z = Coordinate(r, "z");
        // The error names the object's path and not a field, since x and z can each be in range
        // and still lie off the grid.
        if (!map_.terrain_->Contains(x, z)) {
            throw FieldError(r.path(), "a place on the terrain",
                             fmt::format("x {}, z {}, outside it", x, z));
        }
        return map_.OnGround(x, z);
    }
    MapPlace Place(ObjectReader& r) const {
        MapPlace p;
        p.position = Ground(r);
        // Yaw may be left out of a place and then counts as 0; House, in contrast, requires it.
        p.yaw = r.Has("yaw") ? Coordinate(r, "yaw") : 0.0f;
        return p;
    }
    std::vector<MapPlace> Places(ObjectReader& r, const char* name, size_t atLeast) const {
        std::vector<MapPlace> out;
        ForEach(r, name, atLeast, [&](const Json& v, const std::string& path) {
            ObjectReader place(v, path);
            out.push_back(Place(place));
            place.Finish();
        });
        return out;
    }
    // A box volume authored by its ground centre; it reaches a quarter of its height
    // below the ground there, so it covers the rolling terrain under it.
    MapVolume Volume(ObjectReader& r, std::string name) const {
        // Does not call Finish, because the object may hold fields that belong to the caller, such
        // as a name; each caller finishes the reader itself.
        MapVolume v;
        v.name = std::move(name);
        const Vector3 ground = Ground(r);
        v.size = {Positive(r, "width"), Positive(r, "height"), Positive(r, "depth")};
        // Raising the centre by a quarter of the height leaves a quarter below ground: a height of
        // 40 puts the centre 10 above it and the box from 10 below to 30 above.
        v.center = ground + Vector3(0, v.size.y * 0.25f, 0);
        return v;
    }
    MapVolume OneVolume(ObjectReader& parent, const char* member, std::string name) const {
        ObjectReader r(parent.Object(member), parent.Field(member));
        MapVolume v = Volume(r, std::move(name));
        r.Finish();
        return v;
    }
    MapHouse House(const Json& value, const std::string& path) const {
        ObjectReader f(value, path);
        MapHouse h;
        h.name = f.NonEmptyString("name");
        h.base = Ground(f);
        h.yaw = Coordinate(f, "yaw");
        h.width = Positive(f, "width");
        h.depth = Positive(f, "depth");
        h.height = Positive(f, "height");
        // The door and a wall on either side must fit in the width. A width exactly equal to their
        // sum is refused too.
        if (h.width <= MapHouse::kDoorWidth + 2 * MapHouse::kWallThickness) {
            throw FieldError(f.Field("width"),
                             fmt::format("more than {:g} (room for the door and its walls)",
                                         MapHouse::kDoorWidth + 2 * MapHouse::kWallThickness),
                             fmt::format("{}", h.width));
        }
        if (h.height <= MapHouse::kDoorHeight) {
            throw FieldError(
                f.Field("height"),
                fmt::format("more than the door's height ({:g})", MapHouse::kDoorHeight),
                fmt::format("{}", h.height));
        }
        ForEach(f, "navigationHints", 0, [&](const Json& v, const std::string& hintPath) {
            ObjectReader hint(v, hintPath);
            h.navigationHints.push_back(Ground(hint));
            hint.Finish();
        });
        ObjectReader b(f.Object("boundary"), f.Field("boundary"));
        h.boundary.name = "HouseBoundary " + h.name;
        // The file gives width and depth; the height is derived so that the box runs from 1 below
        // the base to 1 above the house's height. A house 4 high gets a box 6 high, centred 2
        // above the base and spanning -1 to 5.
        h.boundary.size = {Positive(b, "width"), h.height + 2, Positive(b, "depth")};
        h.boundary.center = h.base + Vector3(0, h.boundary.size.y * 0.5f - 1, 0);
        b.Finish();
        f.Finish();
        return h;
    }

    ForestMap& map_;
};

// Returns either a complete map with an empty error, or a null map with the error text. The reader
// fills a local map, so one that fails halfway never reaches the caller; the shared pointer frees
// it on return.
ForestMapLoad ForestMap::Parse(std::string_view json, std::string_view source) {
    std::shared_ptr<ForestMap> map(new ForestMap());
    if (std::optional<std::string> error = JsonFields::ReadDocument(
            json, source, [&](const Json& root) { ForestMapReader(*map).Read(root); })) {
        return ForestMapLoad{nullptr, std::move(*error)};
    }
    return ForestMapLoad{std::move(map), ""};
}

}  // namespace pinehunt

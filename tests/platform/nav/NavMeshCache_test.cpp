/*
 * Checks that a navmesh kept on disk is reused only while the file is intact and fits the geometry
 * and settings asked for, and is otherwise built again. LoadOrBuild reports which way it went as
 * Built, Loaded or Rebuilt, so the tests usually call it once to make the file, change something,
 * and call it again. Warnings are read from the log of the fixture's device, and meshes are
 * compared through their saved bytes. The parameterized tests run one sequence over many kinds of
 * damage, from a single flipped bit to an empty file.
 */
#include "platform/nav/NavMeshCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/engine/Engine.h"
#include "platform/nav/NavWorld.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {
namespace {

// The wall starts at the floor's edge, x = -20, whatever its length, since the box is centred half
// a length further in: 25 gives a centre at -7.5 and an end at x = 5, 20 gives -10 and an end at x
// = 0.
NavMeshGeometry Floor(float wallLength = 25) {
    NavMeshGeometry g;
    g.AddTriangle({-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, true);
    g.AddTriangle({-20, 0, -20}, {20, 0, 20}, {20, 0, -20}, true);
    g.AddBox({-20 + wallLength * 0.5f, 0, 0}, {wallLength, 3, 1});
    return g;
}

// A file that cannot be opened reads as an empty string, so two missing files would compare equal;
// the check on Save in ImageOf makes that case fail.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The stream closes on return, so the bytes are in the file before the next load.
void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The mesh's file image: two meshes with the same image have the same tiles, byte for byte.
std::string ImageOf(const NavMesh& mesh, const std::filesystem::path& where) {
    // Both images are saved under the same default key, so a difference between them comes from
    // the meshes alone.
    EXPECT_TRUE(NavMeshCache::Save(mesh, NavMeshKey{}, where));
    return ReadAll(where);
}

class NavMeshCacheTest : public ::testing::Test {
  protected:
    TestDevice device;
    TempDir dir;
    // Must stay below dir, as members are initialised in the order they are declared. The fixture
    // does not make "sub", so writing the cache has to create the folder.
    std::filesystem::path file = dir.path() / "sub" / "floor.navmesh";
    const NavMeshGeometry geometry = Floor();

    // Counts over the whole test, so a later check includes the warnings of earlier steps.
    int Warnings() { return device->log().Count(LogLevel::Warning); }
};

TEST_F(NavMeshCacheTest, AMissingFileIsBuiltAndWrittenQuietlyThenLoaded) {
    const NavMeshCacheResult first = NavMeshCache::LoadOrBuild(geometry, {}, file);
    ASSERT_TRUE(first.mesh);
    EXPECT_EQ(first.use, NavMeshCacheUse::Built);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Warnings(), 0);

    const NavMeshCacheResult second = NavMeshCache::LoadOrBuild(geometry, {}, file);
    ASSERT_TRUE(second.mesh);
    EXPECT_EQ(second.use, NavMeshCacheUse::Loaded);
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(second.mesh->tileCount(), first.mesh->tileCount());
    EXPECT_EQ(second.mesh->polygonCount(), first.mesh->polygonCount());
    EXPECT_EQ(ImageOf(*second.mesh, dir.path() / "b"), ImageOf(*first.mesh, dir.path() / "a"));
}

// The two points lie on either side of the wall, so the path has to bend round its end at x = 5
// and the comparison covers more than a straight line. Corners must match exactly, without a
// tolerance.
TEST_F(NavMeshCacheTest, ALoadedMeshAnswersPathsAsTheBuiltOne) {
    const auto built = NavMeshCache::LoadOrBuild(geometry, {}, file).mesh;
    const auto loaded = NavMeshCache::LoadOrBuild(geometry, {}, file).mesh;
    ASSERT_TRUE(built && loaded);
    NavWorld& nav = device->Service<NavWorld>();
    nav.SetNavMesh(built);
    const NavPath a = nav.CalculatePath({-10, 0, -10}, {-10, 0, 10});
    nav.SetNavMesh(loaded);
    const NavPath b = nav.CalculatePath({-10, 0, -10}, {-10, 0, 10});
    ASSERT_EQ(a.status, NavPathStatus::Complete);
    ASSERT_EQ(b.status, a.status);
    ASSERT_EQ(b.corners.size(), a.corners.size());
    for (size_t i = 0; i < a.corners.size(); ++i)
        EXPECT_EQ(b.corners[i], a.corners[i]) << "corner " << i;
}

TEST_F(NavMeshCacheTest, OtherSettingsMakeTheFileStale) {
    ASSERT_TRUE(NavMeshCache::LoadOrBuild(geometry, {}, file).mesh);
    NavMeshSettings wider;
    wider.agentRadius = 1.0f;
    const NavMeshCacheResult again = NavMeshCache::LoadOrBuild(geometry, wider, file);
    ASSERT_TRUE(again.mesh);
    EXPECT_EQ(again.use, NavMeshCacheUse::Rebuilt);
    EXPECT_TRUE(device->log().Contains("stale", LogLevel::Warning));
    EXPECT_EQ(again.mesh->settings().agentRadius, 1.0f);
    // The rewritten file serves the new settings.
    EXPECT_EQ(NavMeshCache::LoadOrBuild(geometry, wider, file).use, NavMeshCacheUse::Loaded);
    // The one warning is from the stale file; the load after it added none.
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(NavMeshCacheTest, TheThreadCountIsNotPartOfTheKey) {
    NavMeshSettings one;
    one.buildThreads = 1;
    NavMeshSettings four;
    four.buildThreads = 4;
    EXPECT_EQ(NavMeshCache::Key(geometry, one), NavMeshCache::Key(geometry, four));
}

TEST_F(NavMeshCacheTest, OtherGeometryMakesTheFileStale) {
    ASSERT_TRUE(NavMeshCache::LoadOrBuild(geometry, {}, file).mesh);
    // A wall 5 units shorter, with the floor unchanged, must be enough to give another key.
    const NavMeshGeometry shorterWall = Floor(20);
    EXPECT_NE(NavMeshCache::Key(shorterWall, {}), NavMeshCache::Key(geometry, {}));
    const NavMeshCacheResult again = NavMeshCache::LoadOrBuild(shorterWall, {}, file);
    ASSERT_TRUE(again.mesh);
    EXPECT_EQ(again.use, NavMeshCacheUse::Rebuilt);
    EXPECT_TRUE(device->log().Contains("stale", LogLevel::Warning));
    EXPECT_EQ(ImageOf(*again.mesh, dir.path() / "a"),
              ImageOf(*NavMesh::Build(shorterWall), dir.path() / "b"));
}

// A file damaged in a given way: the mesh is built again with a warning, and the file is
// written afresh (the next run loads it).
struct Damage {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and no name twice.
    const char* name;
    std::string (*apply)(std::string bytes);
    // A part of the message, looked for both in the reason Load gives and in the logged warning.
    const char* warning;
};

// Shown by name in test listings, so they stay the same from run to run.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class NavMeshCacheDamageTest : public NavMeshCacheTest,
                               public ::testing::WithParamInterface<Damage> {};

TEST_P(NavMeshCacheDamageTest, IsRebuiltWithAWarningAndNeverUsed) {
    const auto built = NavMeshCache::LoadOrBuild(geometry, {}, file).mesh;
    ASSERT_TRUE(built);
    const std::string good = ReadAll(file);
    WriteAll(file, GetParam().apply(good));

    // Load is tried first because it leaves the damaged file in place; LoadOrBuild then replaces
    // it. The key passed is the right one, so the refusal can only come from the file's bytes.
    std::string why;
    EXPECT_EQ(NavMeshCache::Load(file, NavMeshCache::Key(geometry, {}), {}, &why), nullptr);
    EXPECT_NE(why.find(GetParam().warning), std::string::npos) << why;

    const NavMeshCacheResult again = NavMeshCache::LoadOrBuild(geometry, {}, file);
    ASSERT_TRUE(again.mesh);
    EXPECT_EQ(again.use, NavMeshCacheUse::Rebuilt);
    EXPECT_TRUE(device->log().Contains(GetParam().warning, LogLevel::Warning));
    EXPECT_TRUE(device->log().Contains(file.string(), LogLevel::Warning));
    // Holds only if building and saving the same geometry twice gives the same bytes.
    EXPECT_EQ(ReadAll(file), good);
    EXPECT_EQ(NavMeshCache::LoadOrBuild(geometry, {}, file).use, NavMeshCacheUse::Loaded);
}

std::string FlipLastByte(std::string b) {
    b.back() = static_cast<char>(b.back() ^ 0x40);
    return b;
}
std::string FlipBodyByte(std::string b) {
    b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x01);
    return b;
}
std::string CutInHalf(std::string b) {
    return b.substr(0, b.size() / 2);
}
// Keeps bytes 0 to 19, so the file ends just before the key byte that FlipKeyByte changes.
std::string CutHeader(std::string b) {
    return b.substr(0, 20);
}
std::string Empty(std::string) {
    return {};
}
std::string OtherText(std::string) {
    return "not a mesh at all, just some words that are long enough to fill a header....";
}
std::string FlipKeyByte(std::string b) {
    b[20] = static_cast<char>(b[20] ^ 0x01);  // inside the key, after magic and two words
    return b;
}
std::string OldVersion(std::string b) {
    b[12] = static_cast<char>(b[12] + 1);  // the format version word
    return b;
}
// Every byte written by the cache is still right; only the file's length is wrong.
std::string TrailingBytes(std::string b) {
    return b + "xyz";
}

// A changed key or version is expected as "stale", not "damaged": a flipped key byte looks just
// like a file made from other geometry.
INSTANTIATE_TEST_SUITE_P(
    Files, NavMeshCacheDamageTest,
    ::testing::Values(Damage{"LastByteFlipped", FlipLastByte, "damaged"},
                      Damage{"BodyByteFlipped", FlipBodyByte, "damaged"},
                      Damage{"CutInHalf", CutInHalf, "damaged"},
                      Damage{"HeaderCutShort", CutHeader, "not a navmesh file"},
                      Damage{"Empty", Empty, "not a navmesh file"},
                      Damage{"OtherText", OtherText, "not a navmesh file"},
                      Damage{"KeyByteFlipped", FlipKeyByte, "stale"},
                      Damage{"OlderFormat", OldVersion, "stale"},
                      Damage{"TrailingBytes", TrailingBytes, "damaged"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(NavMeshCacheTest, AFileThatCannotBeWrittenOnlyWarns) {
    // A directory stands where the file should go.
    std::filesystem::create_directories(file);
    // The mesh is still returned, so a failed write costs only a new build on the next run.
    const NavMeshCacheResult made = NavMeshCache::LoadOrBuild(geometry, {}, file);
    ASSERT_TRUE(made.mesh);
    EXPECT_TRUE(device->log().Contains("navmesh cache not kept", LogLevel::Warning));
}

// AddBox adds no walkable surface, so a box alone leaves nothing to build. The failure comes back
// in error, and no file is left for a later run to load.
TEST_F(NavMeshCacheTest, GeometryWithoutFloorGivesNoMeshAndNoFile) {
    NavMeshGeometry wallsOnly;
    wallsOnly.AddBox({0, 0, 0}, {4, 3, 1});
    const NavMeshCacheResult made = NavMeshCache::LoadOrBuild(wallsOnly, {}, file);
    EXPECT_FALSE(made.mesh);
    EXPECT_FALSE(made.error.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace pinehunt::testing

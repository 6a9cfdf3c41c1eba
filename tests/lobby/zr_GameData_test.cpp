/*
 * Exercises the game data asset from its built-in defaults through strict JSON parsing, blocking
 * and coroutine loading, and the sign-in of team users by hashed password. Parse failures travel
 * as an error text naming file and field, which the instance loader writes to the device log while
 * leaving no asset. The blocking and the coroutine path share the same static state, so the tests
 * check the caching flags and the pointer together after each step. The team user tests work on a
 * locally built object instead and need no content file.
 */
#include "lobby/zr_GameData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lobby/GameDataLoader.h"
#include "platform/engine/ContentPaths.h"
#include "support/ShippedContent.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using nlohmann::json;
using testing::TempDir;
using testing::TestDevice;

// Each call hands back a separate document, so a test can alter its copy without touching the
// shipped file or another test.
json ShippedJson() {
    return testing::ShippedJson("gamedata.json");
}

// A content root holding the given gamedata.json.
void WriteContent(const TempDir& dir, const std::string& text) {
    // An ofstream does not create folders, so the data folder has to exist before the file is
    // opened.
    std::filesystem::create_directories(dir.path() / "data");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before a test starts a load.
    std::ofstream(dir.path() / "data" / "gamedata.json") << text;
}

// Driver for AsyncLoadData: a component that starts it.
class Loader : public Component {
  public:
    // The tests read the caching flags straight after this call, so they rely on the coroutine
    // running up to its first wait inside StartCoroutine.
    void Load() { StartCoroutine(zr_GameData::AsyncLoadData()); }
};

TEST(GameDataAsset, ConstructionDefaults) {
    const zr_GameData d;
    EXPECT_TRUE(d.UseLobbyChat && d.UseVoiceChat && d.ShowTeamMateHealthBar &&
                d.KillCamFollowEnemys && d.ShowBlood && d.MasterCanKickPlayers &&
                d.ArriveKitsCauseDamage && d.Lock60FPS && d.RememberPlayerName);
    EXPECT_FALSE(d.DetectAFK || d.CalculateNetworkFootSteps || d.ShowNetworkStats || d.isChating);
    EXPECT_EQ(d.maxPlayersInRoom, 4);
    EXPECT_EQ(d.GameVersion, "1.0");
    EXPECT_FLOAT_EQ(d.AFKTimeLimit, 60);
    EXPECT_EQ(d.Team1Name, "Delta");
    EXPECT_EQ(d.Team1Color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(d.Team2Name, "Recon");
    EXPECT_EQ(d.Team2Color, (Color{0, 1, 0, 1}));
    EXPECT_TRUE(d.AllScenes.empty() && d.m_GameModesAvailables.empty() && d.GameTeam.empty());
    EXPECT_FALSE(d.CurrentTeamUser.has_value());
    // Moderator has the value 1, so this default has to be written out in the struct; plain zero
    // initialisation would give another value.
    EXPECT_EQ(zr_GameData::GameTeamInfo{}.m_Role, zr_GameData::Role::Moderator);
    EXPECT_TRUE(zr_GameData::GameModesEnabled{}.isEnabled);
    const zr_GameData::ScoreRewards score;
    EXPECT_EQ(score.ScorePerKill, 50);
    EXPECT_EQ(score.ScorePerHeadShot, 25);
    EXPECT_EQ(score.ScoreForWinMatch, 100);
    EXPECT_EQ(score.ScorePerTimePlayed, 3);
}

TEST(GameDataAsset, ShippedFileLoadsWithModesInOrderAndHashedTeamUsers) {
    TestDevice t;
    zr_GameData* data = zr_GameData::Instance();
    // The last log entry explains a failed load. The emptiness check comes first because back() on
    // an empty list is undefined.
    ASSERT_NE(data, nullptr) << (t->log().entries().empty() ? ""
                                                            : t->log().entries().back().message);
    // Stops the test here when there are fewer than two modes, since the next lines index entries
    // 0 and 1.
    ASSERT_GE(data->m_GameModesAvailables.size(), 2u);
    EXPECT_EQ(data->m_GameModesAvailables[0].m_GameMode, GameMode::COOPS);
    EXPECT_EQ(data->m_GameModesAvailables[1].m_GameMode, GameMode::IAMBIGFOOT);
    EXPECT_EQ(data->maxPlayersInRoom, 4);
    EXPECT_FALSE(data->GameVersion.empty());
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the host begins with the scheme.
    EXPECT_EQ(data->StoreHost.rfind("https://", 0), 0u);
    ASSERT_FALSE(data->GameTeam.empty());
    for (const auto& user : data->GameTeam) {
        EXPECT_TRUE(zr_GameData::IsPasswordHash(user.Password)) << user.UserName;
    }
    EXPECT_EQ(zr_GameData::Instance(), data) << "loaded once";
    EXPECT_EQ(zr_GameData::m_Data(), data);
}

// One way of spoiling an otherwise valid document. The label is printed when the expectation
// fails, and the change is made on the parsed tree, so the text stays valid JSON.
struct BadField {
    const char* what;
    std::function<void(json&)> spoil;
    std::string field;  // must be named in the message
};

// Each case breaks one thing in the shipped document, which loads as it stands, so the refusal can
// only come from that change. List entries must be named with their index, as in
// GameTeam[1].m_Color, so that a person editing the file finds the entry at once.
TEST(GameDataLoader, NamesTheFileAndTheWrongField) {
    const std::vector<BadField> cases = {
        {"missing", [](json& j) { j.erase("GameVersion"); }, "GameVersion"},
        {"wrong type", [](json& j) { j["UseLobbyChat"] = 1; }, "UseLobbyChat"},
        {"unknown", [](json& j) { j["UseLobyChat"] = true; }, "UseLobyChat"},
        {"byte range", [](json& j) { j["maxPlayersInRoom"] = 300; }, "maxPlayersInRoom"},
        {"negative time", [](json& j) { j["AFKTimeLimit"] = -1; }, "AFKTimeLimit"},
        {"colour",
         [](json& j) {
             // Three channels instead of four: a colour without alpha is refused, not filled up.
             j["Team1Color"] = json::array({1, 0, 0});
         },
         "Team1Color"},
        {"colour channel",
         [](json& j) {
             // The channel count is right here, so the refusal has to come from the value 2
             // itself.
             j["Team2Color"] = json::array({2, 0, 0, 1});
         },
         "Team2Color"},
        {"mode name", [](json& j) { j["m_GameModesAvailables"][1]["m_GameMode"] = "CTF"; },
         "m_GameModesAvailables[1].m_GameMode"},
        {"mode order",
         [](json& j) { std::swap(j["m_GameModesAvailables"][0], j["m_GameModesAvailables"][1]); },
         "m_GameModesAvailables"},
        {"one mode", [](json& j) { j["m_GameModesAvailables"].erase(1); }, "m_GameModesAvailables"},
        {"role", [](json& j) { j["GameTeam"][0]["m_Role"] = "Owner"; }, "GameTeam[0].m_Role"},
        {"team field", [](json& j) { j["GameTeam"][1].erase("m_Color"); }, "GameTeam[1].m_Color"},
        {"scene field", [](json& j) { j["AllScenes"][0]["m_Scene"] = 3; }, "AllScenes[0].m_Scene"},
        {"template list",
         [](json& j) {
             // The text at index 0 has the right type and the number at index 1 does not, so the
             // message must carry index 1.
             j["Animals"] = json::array({"Bear", 2});
         },
         "Animals[1]"},
        {"store host path", [](json& j) { j["StoreHost"] = "https://x.example/evil?"; },
         "StoreHost"},
        {"store host scheme", [](json& j) { j["StoreHost"] = "http://x.example"; }, "StoreHost"},
        {"not an object", [](json& j) { j = json::array(); }, "top level"},
    };
    for (const auto& c : cases) {
        // Taken afresh for every case; otherwise the changes would pile up and an earlier fault
        // could be the one reported.
        json j = ShippedJson();
        c.spoil(j);
        // The text is handed over directly, so the path serves as the label that the message must
        // repeat.
        const GameDataLoadResult r = ParseGameData(j.dump(), "data/gamedata.json");
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error.find("data/gamedata.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.field), std::string::npos) << c.what << ": " << r.error;
    }
    // Text cut off in the middle of a value fails as JSON before there are fields to check, so the
    // message names the file and the kind of failure only.
    const GameDataLoadResult broken = ParseGameData("{\"UseLobbyChat\": tru", "gd.json");
    EXPECT_FALSE(broken.ok());
    EXPECT_NE(broken.error.find("gd.json: not valid JSON"), std::string::npos) << broken.error;
}

// The error has to lead to the field without quoting its value, because the same text ends up in
// the log. Both places are checked: first the parse result, then the log after a load through
// Instance.
TEST(GameDataLoader, RefusesAClearTextPasswordWithoutRepeatingIt) {
    json j = ShippedJson();
    j["GameTeam"][0]["Password"] = "hunter2-in-the-clear";
    const GameDataLoadResult r = ParseGameData(j.dump(), "gamedata.json");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find("GameTeam[0].Password"), std::string::npos) << r.error;
    // Looking for the first part of the password also catches a message that quotes a shortened
    // value.
    EXPECT_EQ(r.error.find("hunter2"), std::string::npos) << r.error;

    TestDevice t;
    TempDir dir;
    WriteContent(dir, j.dump());
    // The root is redirected before the first Instance call, as that call reads the file and a
    // loaded asset is kept from then on.
    ContentPaths::SetRoot(dir.path());
    EXPECT_EQ(zr_GameData::Instance(), nullptr);
    EXPECT_TRUE(t->log().Contains("GameTeam[0].Password", LogLevel::Error));
    EXPECT_FALSE(t->log().Contains("hunter2"));
}

TEST(GameDataInstance, MissingResourceLeavesNoneAndLogsTheFile) {
    TestDevice t;
    TempDir dir;
    // The folder is left empty, so even the data folder is absent and the read itself fails, not
    // the parsing.
    ContentPaths::SetRoot(dir.path());
    EXPECT_EQ(zr_GameData::Instance(), nullptr);
    EXPECT_TRUE(t->log().Contains("gamedata.json: cannot be read", LogLevel::Error));
    // A failed blocking load does not set the cached mark, unlike the coroutine load, which sets
    // it even when it ends without an asset.
    EXPECT_FALSE(zr_GameData::isDataCached());
}

// Follows the flags through one coroutine load: caching is true and cached false until the load
// ends, then both flip and the pointer is there. During the load Instance returns null at once, so
// callers must be ready for null in those frames.
TEST(GameDataAsyncLoad, LoadsOnALaterFrameAndInstanceWaitsForIt) {
    TestDevice t;
    Loader& loader = t.world().Create("menu").AddComponent<Loader>();
    loader.Load();
    EXPECT_TRUE(zr_GameData::isCaching());
    EXPECT_FALSE(zr_GameData::isDataCached());
    EXPECT_EQ(zr_GameData::Instance(), nullptr) << "no second, blocking load while one runs";
    t.Frames(3);
    EXPECT_FALSE(zr_GameData::isCaching());
    EXPECT_TRUE(zr_GameData::isDataCached());
    ASSERT_NE(zr_GameData::m_Data(), nullptr);
    EXPECT_EQ(zr_GameData::Instance(), zr_GameData::m_Data());
}

// With an asset already loaded the coroutine has nothing to wait for: the mark is set without a
// single frame being run, and the pointer stays the same, so run-time changes to the asset are not
// lost.
TEST(GameDataAsyncLoad, WithTheAssetPresentOnlyMarksItCached) {
    TestDevice t;
    zr_GameData* data = zr_GameData::Instance();
    ASSERT_NE(data, nullptr);
    t.world().Create("menu").AddComponent<Loader>().Load();
    EXPECT_TRUE(zr_GameData::isDataCached());
    EXPECT_FALSE(zr_GameData::isCaching());
    EXPECT_EQ(zr_GameData::m_Data(), data);
    // OnDisable takes the cached mark away again.
    zr_GameData::OnDisable();
    EXPECT_FALSE(zr_GameData::isDataCached());
}

// The caching flag is static and outlives the component that began the load. If the load died with
// its object, the flag would stay set and Instance would keep returning null.
TEST(GameDataAsyncLoad, CompletesWhenTheStartingComponentIsGone) {
    TestDevice t;
    GameObject& menu = t.world().Create("menu");
    menu.AddComponent<Loader>().Load();
    Destroy(menu);
    t.Frames(3);
    EXPECT_FALSE(zr_GameData::isCaching()) << "Instance would otherwise never load again";
    EXPECT_NE(zr_GameData::Instance(), nullptr);
}

TEST(GameDataAsyncLoad, AMalformedFileLeavesNoneAndEndsTheLoad) {
    TestDevice t;
    TempDir dir;
    // An empty array is valid JSON but not an object, so the file is read and parsed and fails
    // only at the top level.
    WriteContent(dir, "[]");
    ContentPaths::SetRoot(dir.path());
    t.world().Create("menu").AddComponent<Loader>().Load();
    t.Frames(3);
    EXPECT_FALSE(zr_GameData::isCaching());
    // The cached mark says that the load has ended, not that it succeeded. Code that waits for it
    // still has to check m_Data for null.
    EXPECT_TRUE(zr_GameData::isDataCached());
    EXPECT_EQ(zr_GameData::m_Data(), nullptr);
    EXPECT_TRUE(t->log().Contains("resource \"GameData\" not loaded", LogLevel::Error));
}

// Each device holds its own asset, although it is reached through static functions; the
// DeviceScope decides which one is meant. Device a lowers its limit from 4 to 2, and device b must
// still read 4.
TEST(GameDataDevices, RunTimeChangesStayOnTheirDevice) {
    DeviceRunner runner;
    Device& a = runner.AddDevice("a");
    Device& b = runner.AddDevice("b");
    {
        DeviceScope scope(a);
        ASSERT_NE(zr_GameData::Instance(), nullptr);
        zr_GameData::Instance()->maxPlayersInRoom = 2;
    }
    {
        DeviceScope scope(b);
        ASSERT_NE(zr_GameData::Instance(), nullptr);
        EXPECT_EQ(zr_GameData::Instance()->maxPlayersInRoom, 4);
    }
}

// Team users with hashes made here; each hash costs an interactive-level derivation.
class TeamUsers : public ::testing::Test {
  protected:
    // Hashing is slow on purpose, so the two hashes are made once for the whole suite and copied
    // into the entries before each test.
    static void SetUpTestSuite() {
        moderatorHash_ = new std::string(zr_GameData::HashPassword("pine-cone-42"));
        adminHash_ = new std::string(zr_GameData::HashPassword("spruce!tip"));
    }
    static void TearDownTestSuite() {
        delete moderatorHash_;
        delete adminHash_;
    }
    void SetUp() override {
        // Warden is listed twice with different hashes and roles, so a lookup that stops at the
        // first matching name would fail. The second and third entries share a hash and a role and
        // differ in name and colour.
        data_.GameTeam = {
            {"Warden", zr_GameData::Role::Moderator, *moderatorHash_, Color{1, 0, 0, 1}},
            {"[MOD]Ranger", zr_GameData::Role::Admin, *adminHash_, Color{0, 0.5f, 1, 0.5f}},
            {"Warden", zr_GameData::Role::Admin, *adminHash_, Color{0, 1, 0, 1}},
        };
    }
    static std::string* moderatorHash_;
    static std::string* adminHash_;
    // Members are built in order of declaration and destroyed in reverse, so the device exists for
    // the whole life of data_.
    TestDevice t_;
    zr_GameData data_;
};
std::string* TeamUsers::moderatorHash_ = nullptr;
std::string* TeamUsers::adminHash_ = nullptr;

TEST_F(TeamUsers, HashesAreSaltedAndNeverTheClearText) {
    // The same password gives a different text on each call, so a stored hash cannot be checked by
    // hashing the input again and comparing the texts.
    EXPECT_NE(*moderatorHash_, zr_GameData::HashPassword("pine-cone-42")) << "salted";
    EXPECT_EQ(moderatorHash_->find("pine-cone-42"), std::string::npos);
    EXPECT_TRUE(zr_GameData::IsPasswordHash(*moderatorHash_));
    EXPECT_FALSE(zr_GameData::IsPasswordHash("pine-cone-42"));
    EXPECT_FALSE(zr_GameData::IsPasswordHash(""));
}

// The expected results are 0 for a free name, 1 for the name of a team user and 2 for a name with
// a bracket or brace.
struct NameCase {
    std::string name;
    int expected;
};

// Reserved names compare with exact case, so warden is free. A lone opening brace is enough for 2,
// and the empty name counts as free.
TEST_F(TeamUsers, CheckPlayerName) {
    const std::vector<NameCase> cases = {
        {"Warden", 1}, {"[MOD]Ranger", 1},  // reserved wins over the '['
        {"warden", 0}, {"Hunter[1]", 2},   {"Hunter{1}", 2}, {"{", 2}, {"Guest4821", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data_.CheckPlayerName(c.name), c.expected) << c.name;
}

// CheckPlayerName is more than a query: result 0 clears the signed-in team user, while 1 and 2
// leave it alone. The order matters here, because the two harmless calls must come before the one
// that signs out.
TEST_F(TeamUsers, AFreeNameSignsTheTeamUserOutAndOthersDoNot) {
    ASSERT_TRUE(data_.CheckPasswordUse("Warden", "pine-cone-42"));
    EXPECT_EQ(data_.CheckPlayerName("Hunter[1]"), 2);
    EXPECT_TRUE(data_.CurrentTeamUser.has_value());
    EXPECT_EQ(data_.CheckPlayerName("Warden"), 1);
    EXPECT_TRUE(data_.CurrentTeamUser.has_value());
    EXPECT_EQ(data_.CheckPlayerName("Guest4821"), 0);
    EXPECT_FALSE(data_.CurrentTeamUser.has_value());
}

// A refused attempt returns false, whether the password, the name or the case of the name is
// wrong, and an empty password is refused too. After the first refusal CurrentTeamUser is still
// empty; an accepted one copies the matching entry's role and colour into it.
TEST_F(TeamUsers, CheckPasswordUse) {
    EXPECT_FALSE(data_.CheckPasswordUse("Warden", "pine-cone-43"));
    EXPECT_FALSE(data_.CurrentTeamUser.has_value());
    EXPECT_FALSE(data_.CheckPasswordUse("Nobody", "pine-cone-42"));
    EXPECT_FALSE(data_.CheckPasswordUse("warden", "pine-cone-42"));
    EXPECT_FALSE(data_.CheckPasswordUse("Warden", ""));

    ASSERT_TRUE(data_.CheckPasswordUse("Warden", "pine-cone-42"));
    EXPECT_EQ(data_.CurrentTeamUser->m_Role, zr_GameData::Role::Moderator);

    // The first entry of that name whose hash accepts the password.
    ASSERT_TRUE(data_.CheckPasswordUse("Warden", "spruce!tip"));
    EXPECT_EQ(data_.CurrentTeamUser->m_Role, zr_GameData::Role::Admin);
    // Green belongs to the second Warden entry. The role alone would not prove that, as Ranger is
    // an Admin with the same hash.
    EXPECT_EQ(data_.CurrentTeamUser->m_Color, (Color{0, 1, 0, 1}));

    // Goes through everything logged during the accepted and refused attempts; neither password
    // may appear, not even in part.
    for (const auto& e : t_->log().entries()) {
        EXPECT_EQ(e.message.find("pine-cone"), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find("spruce"), std::string::npos) << e.message;
    }
}

TEST_F(TeamUsers, AMalformedStoredHashNeverMatches) {
    // The stored text equals the typed password, so a plain comparison would let it through. SetUp
    // refills the list before each test, so the change stays here.
    data_.GameTeam[0].Password = "pine-cone-42";
    EXPECT_FALSE(data_.CheckPasswordUse("Warden", "pine-cone-42"));
}

struct PrefixCase {
    const char* user;
    const char* password;
    std::string expected;
};

// The prefix is empty until somebody signs in, then holds the role in the user's colour as
// RRGGBBAA. A channel of 0.5 becomes 0.5 x 255 = 127.5, rounded to 128, which is 80 in hex;
// Ranger's colour therefore reads 0080FF80.
TEST_F(TeamUsers, RolePrefix) {
    EXPECT_EQ(data_.RolePrefix(), "");
    const std::vector<PrefixCase> cases = {
        {"Warden", "pine-cone-42", " <color=#FF0000FF>[Moderator]</color>"},
        {"[MOD]Ranger", "spruce!tip", " <color=#0080FF80>[Admin]</color>"},
    };
    for (const auto& c : cases) {
        // Signing in again replaces the current user, so no sign-out is needed between the cases.
        ASSERT_TRUE(data_.CheckPasswordUse(c.user, c.password)) << c.user;
        EXPECT_EQ(data_.RolePrefix(), c.expected);
    }
}

TEST(GameDataNames, RoleAndModeNames) {
    EXPECT_EQ(RoleName(zr_GameData::Role::Admin), "Admin");
    EXPECT_EQ(RoleName(zr_GameData::Role::Moderator), "Moderator");
    // The numbers of the enumerators are held fixed as well as their names, so reordering the enum
    // fails here.
    EXPECT_EQ(static_cast<int>(zr_GameData::Role::Moderator), 1);
    EXPECT_EQ(GameModeName(GameMode::IAMBIGFOOT), "IAMBIGFOOT");
    EXPECT_EQ(GameModeFromName("COOPS"), GameMode::COOPS);
    // Mode names match with exact case, and an unknown name gives no value instead of a default
    // mode.
    EXPECT_EQ(GameModeFromName("coops"), std::nullopt);
    EXPECT_EQ(static_cast<int>(GameMode::IAMBIGFOOT), 1);
    // Each channel keeps two digits, so zeros are not dropped and the text is eight characters
    // long.
    EXPECT_EQ(ColorToHexRGBA(Color{0, 0, 0, 0}), "00000000");
}

}  // namespace
}  // namespace pinehunt

// The recorder of a match and its replay page: a seeded match, recorded, holds every kill
// of its summary where and when it happened, and every phone's coins end at its balance.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "content/ForestMap.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "profile/CoinLedger.h"
#include "sim/MatchRecorder.h"
#include "sim/MatchSimulation.h"
#include "sim/ReplayPage.h"
#include "sim/ReplayPageTemplate.h"

namespace pinehunt {
namespace {

struct KillLine {
    double time;
    std::string device;
};

struct RecordedMatch {
    SimulationSummary summary;
    MatchRecording recording;
    std::vector<KillLine> killLines;
};

// The seeded matches' hunters do not die on their own (they heal and keep their distance),
// so a quarter into the match phone2's hunter is struck down, as a monster would: its
// death and the revive its autopilot buys (once it holds the coins) are then part of the
// match, recorded or not.
constexpr size_t kStruckPhone = 1;

SimulationOptions SeededMatch(MatchSimulation*& sim) {
    SimulationOptions options;
    options.players = 4;
    options.minutes = 4;
    options.seed = 15;  // a match with pickups, a quest, merchant sales and the room closing
    options.onProgress = [&sim, struck = false](double played) mutable {
        if (struck || played < 0.25 || sim == nullptr) return;
        DeviceScope scope(sim->device(kStruckPhone));
        // Once it holds the coins for a revive, so that it comes back.
        if (CoinLedger::Balance() < GameManager::kCoinPurchasePrice) return;
        struck = true;
        NetworkPlayer* local = GameManager::myNetworkPlayer();
        ASSERT_TRUE(local != nullptr && local->body() != nullptr);
        local->body()->ApplyDamage(1e6f);
    };
    return options;
}

// One short seeded match of four phones, recorded.
RecordedMatch Record() {
    RecordedMatch result;
    {
        MatchRecorder recorder;
        MatchSimulation* running = nullptr;
        SimulationOptions options = SeededMatch(running);
        options.recorder = &recorder;
        const std::regex kill(R"(t=\s*([0-9.]+)\s+(phone\d+) killed )");
        options.onEvent = [&](const std::string& line) {
            std::smatch m;
            if (std::regex_search(line, m, kill))
                result.killLines.push_back({std::stod(m[1].str()), m[2].str()});
        };
        MatchSimulation sim(options);
        running = &sim;
        EXPECT_TRUE(sim.Start()) << sim.error();
        sim.Run();
        result.summary = sim.Finish();
        result.recording = recorder.recording();
    }
    return result;
}

const ReplayTrack* HunterTrack(const MatchRecording& r, const std::string& nickName) {
    for (const ReplayTrack& t : r.tracks) {
        if (t.kind == "hunter" && t.label == nickName) return &t;
    }
    return nullptr;
}

// Where the track stood at the sample nearest `time`; false when it was not there.
bool PositionAt(const MatchRecording& r, const ReplayTrack& t, double time, float& x, float& z) {
    const long sample = std::lround(time / r.sampleInterval) - t.firstSample;
    if (sample < 0 || static_cast<size_t>(sample) * 2 + 1 >= t.points.size()) return false;
    const int32_t px = t.points[static_cast<size_t>(sample) * 2];
    if (px == ReplayTrack::kAbsent) return false;
    x = static_cast<float>(px) / 10;
    z = static_cast<float>(t.points[static_cast<size_t>(sample) * 2 + 1]) / 10;
    return true;
}

void ExpectEveryHunterSampledFourTimesASecond(const RecordedMatch& m) {
    const MatchRecording& r = m.recording;
    EXPECT_EQ(r.samples, 4 * 60 * 4 + 1);
    EXPECT_NEAR(r.duration, 240, 1e-6);
    for (const DeviceSummary& d : m.summary.devices) {
        const ReplayTrack* track = HunterTrack(r, d.nickName);
        ASSERT_NE(track, nullptr) << d.nickName;
        EXPECT_EQ(track->points.size(), static_cast<size_t>(r.samples - track->firstSample) * 2);
    }
    int creatures = 0, bots = 0;
    for (const ReplayTrack& t : r.tracks) {
        creatures += t.kind == "creature";
        bots += t.kind == "bot";
    }
    EXPECT_GT(creatures, 4);
    EXPECT_GT(bots, 0);
}

void ExpectEveryKillOfTheSummaryAtItsTimeAndPlace(const RecordedMatch& m) {
    const MatchRecording& r = m.recording;
    int killsInSummary = 0;
    for (const DeviceSummary& d : m.summary.devices) {
        SCOPED_TRACE(d.device);
        std::map<std::string, int> recorded;
        for (const ReplayEvent& e : r.events) {
            if (e.kind == "kill" && e.who == d.device) ++recorded[e.what];
        }
        for (const auto& [key, count] : d.kills) {
            if (key == "Kills") continue;
            killsInSummary += count;
            EXPECT_EQ(recorded[key], count) << key;
            recorded.erase(key);
        }
        for (const auto& [key, count] : recorded)
            EXPECT_EQ(count, 0) << key << " recorded but not in the summary";
    }
    ASSERT_GT(killsInSummary, 0) << "the seeded match must have kills to check";

    // Time: the event lines are printed at the end of the second in which the kill value
    // reached the phone, their time rounded to a tenth; the victim fell at most a few
    // seconds before.
    std::map<std::string, std::vector<double>> lineTimes;
    for (const KillLine& line : m.killLines)
        lineTimes[line.device].push_back(line.time - r.startedAt);
    std::map<std::string, size_t> next;
    for (const ReplayEvent& e : r.events) {
        if (e.kind != "kill") continue;
        SCOPED_TRACE(e.who + " " + e.what + " at " + std::to_string(e.time));
        const std::vector<double>& times = lineTimes[e.who];
        size_t& k = next[e.who];
        ASSERT_LT(k, times.size());
        EXPECT_LE(e.time, times[k] + 0.06);
        EXPECT_GE(e.time, times[k] - 4.0);
        ++k;

        // Place: where a victim stood (a track point there at that moment), within a
        // shot's reach of the killer.
        bool onVictim = false;
        for (const ReplayTrack& t : r.tracks) {
            float x = 0, z = 0;
            if (t.kind != "hunter" && PositionAt(r, t, e.time, x, z) &&
                std::hypot(x - e.x, z - e.z) < 0.2f) {
                onVictim = true;
            }
        }
        EXPECT_TRUE(onVictim);
        const ReplayTrack* killer = nullptr;
        for (const DeviceSummary& d : m.summary.devices) {
            if (d.device == e.who) killer = HunterTrack(r, d.nickName);
        }
        ASSERT_NE(killer, nullptr);
        float kx = 0, kz = 0;
        ASSERT_TRUE(PositionAt(r, *killer, e.time, kx, kz));
        EXPECT_LT(std::hypot(kx - e.x, kz - e.z), 250.0f);
    }
    EXPECT_TRUE(std::is_sorted(r.events.begin(), r.events.end(),
                               [](const auto& a, const auto& b) { return a.time < b.time; }));
}

void ExpectEveryCoinChartFromItsStartToItsSummaryBalance(const RecordedMatch& m) {
    ASSERT_EQ(m.recording.coins.size(), m.summary.devices.size());
    for (size_t i = 0; i < m.summary.devices.size(); ++i) {
        const DeviceSummary& d = m.summary.devices[i];
        const ReplayCoins& c = m.recording.coins[i];
        SCOPED_TRACE(d.device);
        EXPECT_EQ(c.device, d.device);
        ASSERT_FALSE(c.points.empty());
        EXPECT_EQ(c.points.front().second, d.coinsAtStart);
        EXPECT_EQ(c.points.back().second, d.coinsAtEnd);
        EXPECT_GE(c.points.back().first, m.recording.duration);
        EXPECT_GT(c.points.size(), 2u) << "coins came in during the match";
    }
}

// A seeded match shows every kind of thing the recorder keeps; a kind that stopped being
// recorded (or never was) fails here by name.
void ExpectEveryKindRecorded(const RecordedMatch& m) {
    std::set<std::string> kinds;
    for (const ReplayTrack& t : m.recording.tracks)
        kinds.insert("track:" + t.kind);
    bool merchant = false;
    for (const ReplayEvent& e : m.recording.events) {
        kinds.insert(e.kind);
        merchant = merchant || (e.kind == "purchase" && e.what.rfind("Shop", 0) == 0);
    }
    for (const char* kind : {"track:hunter", "track:bot", "track:creature", "kill", "death",
                             "revive", "pickup", "purchase", "quest", "roomClosed"}) {
        EXPECT_TRUE(kinds.count(kind)) << kind << " is missing from the recording";
    }
    EXPECT_TRUE(merchant) << "no purchase from the merchant in the recording";
    for (const ReplayCoins& c : m.recording.coins)
        EXPECT_GT(c.points.size(), 2u) << c.device << ": coins over time";
}

// Each phone's own events add up to its summary: deaths, revives, quests, pickups by kind,
// and the merchant's sales by item.
void ExpectEachPhonesEventsToMatchItsSummary(const RecordedMatch& m) {
    for (const DeviceSummary& d : m.summary.devices) {
        SCOPED_TRACE(d.device);
        std::map<std::string, int> count;
        std::map<std::string, int> shop;
        for (const ReplayEvent& e : m.recording.events) {
            if (e.who != d.device) continue;
            ++count[e.kind == "pickup" ? "pickup:" + e.what : e.kind];
            if (e.kind == "purchase" && e.what.rfind("Shop", 0) == 0) ++shop[e.what.substr(4)];
            if (e.kind == "purchase" && e.what == "Revive") ++count["purchase:Revive"];
        }
        EXPECT_EQ(count["death"], d.deaths);
        EXPECT_EQ(count["purchase:Revive"], d.revives);
        EXPECT_EQ(count["quest"], d.questsCompleted);
        EXPECT_EQ(count["pickup:weapon"], d.pickupWeapons);
        EXPECT_EQ(count["pickup:item"], d.pickupItems);
        EXPECT_EQ(count["pickup:ammo"], d.pickupAmmo);
        EXPECT_EQ(shop, d.shopPurchases);
    }
}

// One test, so that the two matches run once per test process.
TEST(MatchRecorder, ASeededMatchHoldsItsKillsAndCoinsAndPlaysAsUnrecorded) {
    const RecordedMatch m = Record();
    ExpectEveryHunterSampledFourTimesASecond(m);
    ExpectEveryKillOfTheSummaryAtItsTimeAndPlace(m);
    ExpectEveryCoinChartFromItsStartToItsSummaryBalance(m);
    ExpectEveryKindRecorded(m);
    ExpectEachPhonesEventsToMatchItsSummary(m);

    ASSERT_EQ(m.summary.devices.size(), 4u);
    EXPECT_EQ(m.summary.devices[kStruckPhone].deaths, 1);
    EXPECT_EQ(m.summary.devices[kStruckPhone].revives, 1);

    MatchSimulation* running = nullptr;
    MatchSimulation sim(SeededMatch(running));
    running = &sim;
    ASSERT_TRUE(sim.Start()) << sim.error();
    sim.Run();
    EXPECT_EQ(sim.Finish().ToJson(), m.summary.ToJson()) << "recording changes nothing";
}

// A small hand-made recording for the page.
MatchRecording SmallRecording() {
    MatchRecording r;
    r.samples = 3;
    r.duration = 0.5;
    r.tracks.push_back({"hunter", "Hunter1", 0, {10, 20, 15, 25, 20, 30}});
    r.tracks.push_back(
        {"creature", "</script>", 1, {0, 0, ReplayTrack::kAbsent, ReplayTrack::kAbsent}});
    r.events.push_back({0.25, "kill", "phone1", "KillBear", 1.5f, 2.5f});
    r.coins.push_back({"phone1", {{0, 10000}, {0.25, 10500}}});
    return r;
}

TEST(ReplayPage, EmbedsTheRecordingAndTheMapAndFetchesNothing) {
    const MatchRecording recording = SmallRecording();
    const std::string page = ReplayPageHtml(recording, ForestMap::Shared(), "seed <15>");
    EXPECT_NE(page.find("<title>seed &lt;15&gt;</title>"), std::string::npos);
    EXPECT_EQ(page.find("http"), std::string::npos) << "no address: the page is self-contained";
    EXPECT_EQ(page.find(" src="), std::string::npos);
    EXPECT_EQ(page.find("@REPLAY@"), std::string::npos);
    const std::string open = "<script type=\"application/json\" id=\"replay-data\">";
    const size_t at = page.find(open);
    ASSERT_NE(at, std::string::npos);
    const size_t end = page.find("</script>", at);
    const auto data = nlohmann::json::parse(page.substr(at + open.size(), end - at - open.size()));
    EXPECT_EQ(data, nlohmann::json::parse(recording.ToJson()));
    EXPECT_EQ(data["tracks"][1]["label"], "</script>");
    EXPECT_EQ(data["tracks"][1]["xz"], nlohmann::json::parse("[0, 0, null, null]"));
    EXPECT_EQ(data["events"][0],
              nlohmann::json::parse(R"([0.25, "kill", "phone1", "KillBear", 15, 25])"));
    const auto mapData = nlohmann::json::parse(ForestMapJson(ForestMap::Shared()));
    EXPECT_EQ(mapData["trees"].size(), ForestMap::Shared().trees().size());
    EXPECT_EQ(mapData["regions"].size(), ForestMap::Shared().monsterRegions().size());
}

// The replay data inside a page.
nlohmann::json PageData(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"replay-data\">";
    const size_t at = page.find(open);
    if (at == std::string::npos) return nullptr;
    const size_t end = page.find("</script>", at);
    return nlohmann::json::parse(page.substr(at + open.size(), end - at - open.size()));
}

struct ShownName {
    const char* what;
    std::string nickName;
    std::string shown;
};

class ReplayNames : public testing::TestWithParam<ShownName> {};

// A hunter's name is another phone's choice: the page shows it as the match does, and no
// name adds an element, a script or a line to the page.
TEST_P(ReplayNames, AHuntersNameIsShownAsTheMatchShowsIt) {
    MatchRecording recording = SmallRecording();
    recording.tracks[0].label = GetParam().nickName;
    const std::string page = ReplayPageHtml(recording, ForestMap::Shared(), "names");
    const nlohmann::json data = PageData(page);
    ASSERT_FALSE(data.is_null());
    EXPECT_EQ(data["tracks"][0]["label"], GetParam().shown);
    EXPECT_EQ(data["tracks"][1]["label"], "</script>") << "only hunters' names are others'";
    EXPECT_EQ(recording.tracks[0].label, GetParam().nickName) << "the recording is untouched";
    const std::string clean = ReplayPageHtml(SmallRecording(), ForestMap::Shared(), "names");
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(page, "<script"), count(clean, "<script"));
    EXPECT_EQ(count(page, "<img"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReplayNames,
    testing::Values(ShownName{"plain", "Hunter7", "Hunter7"},
                    ShownName{"markup", "Ann<b>ie</b>", "Annbie/b"},
                    ShownName{"scriptTag", "<script>x()</script>", "scriptx()/script"},
                    ShownName{"image", "<img src=x onerror=y>", "img src=x onerror=y"},
                    ShownName{"lineBreak", "two\nlines", "twolines"},
                    ShownName{"tooLong", "A very long hunter name indeed", "A very long hunter n"},
                    ShownName{"nothingLeft", "<>", "Guest"},
                    ShownName{"notUtf8", "\xff\xfeHunter", "Hunter"}),
    [](const testing::TestParamInfo<ShownName>& info) { return std::string(info.param.what); });

// Every text of the data goes in as text: the script never hands data to the HTML parser.
TEST(ReplayPage, TheScriptPutsNoDataInAsMarkup) {
    const std::string_view page = kReplayPageTemplate;
    for (const char* sink : {"outerHTML", "insertAdjacentHTML", "document.write", "eval("}) {
        EXPECT_EQ(page.find(sink), std::string_view::npos) << sink;
    }
    constexpr std::string_view kFixed = "innerHTML = \"<i></i>\";";
    size_t inner = 0;
    for (size_t at = page.find("innerHTML"); at != std::string_view::npos;
         at = page.find("innerHTML", at + 1)) {
        EXPECT_EQ(page.substr(at, kFixed.size()), kFixed) << "a fixed snippet only";
        ++inner;
    }
    EXPECT_LE(inner, 1u);
}

struct EscapeCase {
    const char* name;
    std::string in;
    std::string html;
    std::string script;
};

class ReplayEscaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(ReplayEscaping, KeepsNamesFromClosingTheirElement) {
    EXPECT_EQ(EscapeHtml(GetParam().in), GetParam().html);
    EXPECT_EQ(JsonForScript(GetParam().in), GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReplayEscaping,
    testing::Values(EscapeCase{"plain", "Hunter1", "Hunter1", "Hunter1"},
                    EscapeCase{"scriptEnd", "\"</script>\"", "&quot;&lt;/script&gt;&quot;",
                               "\"\\u003c/script>\""},
                    EscapeCase{"ampersandAndQuote", "a&b'c", "a&amp;b&#39;c", "a&b'c"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt

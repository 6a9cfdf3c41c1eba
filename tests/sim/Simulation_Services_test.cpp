/*
 * Plays half-minute matches of two phones and checks that each answers the gate's questions as the
 * seed draws them and reports its ads and analytics. Play runs one match from start to finish and
 * keeps its summary and event lines, among which GateLines counts the answers given. The test
 * plays twice in one folder, and the order matters: the first run stores the answers that the
 * second must find.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/GatePlayer.h"
#include "sim/MatchSimulation.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

struct PlayedRun {
    SimulationSummary summary;
    std::vector<std::string> events;
};

PlayedRun Play(uint64_t seed, const std::filesystem::path& dataDir = {}) {
    PlayedRun run;
    SimulationOptions options;
    options.players = 2;
    options.minutes = 0.5;
    options.seed = seed;
    options.dataDir = dataDir;
    options.onEvent = [&run](const std::string& e) { run.events.push_back(e); };
    MatchSimulation match(options);
    // ASSERT_TRUE works only in functions that return void, so a failed start is recorded here and
    // the run goes on.
    EXPECT_TRUE(match.Start()) << match.error();
    match.Run();
    run.summary = match.Finish();
    return run;
}

int GateLines(const PlayedRun& run) {
    return static_cast<int>(std::count_if(run.events.begin(), run.events.end(), [](const auto& e) {
        return e.find("at the gate: age") != std::string::npos;
    }));
}

TEST(SimulationServices, EveryPhoneAnswersTheGateFromTheSeedAndReportsItsServices) {
    // The folder must outlive both runs, since the stored answers are all that links them.
    testing::TempDir dir;
    const PlayedRun first = Play(11, dir.path());
    ASSERT_EQ(first.summary.devices.size(), 2u);
    EXPECT_EQ(GateLines(first), 2);
    for (size_t i = 0; i < first.summary.devices.size(); ++i) {
        const DeviceSummary& d = first.summary.devices[i];
        SCOPED_TRACE(d.device);
        // The draw depends on the seed and the phone's index, so repeating it here gives the
        // answer that phone gave.
        const GateAnswer drawn = DrawGateAnswer(11, static_cast<int>(i));
        EXPECT_EQ(d.playerAge, drawn.age);
        // Below 16 the drawn consent is ignored: age 15 with a yes is stored as 0, age 16 with a
        // yes as 1.
        const int expectedConsent = drawn.age < 16 ? 0 : (drawn.consents ? 1 : 0);
        EXPECT_EQ(d.consent, expectedConsent);
        EXPECT_GE(d.adsShown, 1) << "the app-open ad at start-up";
        EXPECT_GE(d.analyticsEvents, 1) << "at least the service start";
        // Completed rewarded ads count among the ads shown, so they can never outnumber them.
        EXPECT_GE(d.adsShown, d.rewardedAdsCompleted);
    }
    EXPECT_NE(first.summary.ToJson().find("\"rewardedAdsCompleted\""), std::string::npos);
    const auto lines = first.summary.TableLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("analytics") != std::string::npos;
    }));

    // The answers are stored with the phones: a second run in the same folder asks nothing.
    const PlayedRun second = Play(11, dir.path());
    EXPECT_EQ(GateLines(second), 0);
    for (size_t i = 0; i < second.summary.devices.size(); ++i)
        EXPECT_EQ(second.summary.devices[i].consent, first.summary.devices[i].consent);
}

}  // namespace
}  // namespace pinehunt

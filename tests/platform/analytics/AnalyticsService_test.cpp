/*
 * Checks that analytics events stay in memory in order and, for a device with a data folder, are
 * also appended to a file as JSON lines. Events go in through LogEvent and are read back either
 * from the service's own list or from the file through Lines. The file tests reopen a device under
 * the same name to show that earlier lines survive.
 */
#include "platform/analytics/AnalyticsService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TempDir;
using testing::TestDevice;

// Parses each line on its own, so an event broken over two lines or a badly escaped quote throws
// and fails the test. A file that cannot be opened gives an empty list, which the size checks then
// catch.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(Analytics, EventsAreKeptInMemoryInOrderWithTheirParameters) {
    TestDevice t;
    AnalyticsService& analytics = AnalyticsService::Of(t.device());
    analytics.LogEvent("Splash_Scene");
    // One second between the events makes their times strictly increasing.
    t.Advance(1);
    analytics.LogEvent("Tutorial_2_Start", {{"step", "2"}});
    ASSERT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.events()[0].name, "Splash_Scene");
    EXPECT_EQ(analytics.events()[1].parameters.at("step"), "2");
    EXPECT_GT(analytics.events()[1].time, analytics.events()[0].time);
    EXPECT_EQ(analytics.Count("Splash_Scene"), 1);
    // This device was given no data folder, so there is no file path.
    EXPECT_TRUE(analytics.filePath().empty());
}

TEST(Analytics, EachEventIsOneJsonLineInTheDevicesFolderAndLinesAccumulate) {
    TempDir dir;
    {
        TestDevice t("phone1", dir.path());
        AnalyticsService& analytics = AnalyticsService::Of(t.device());
        analytics.LogEvent("Splash_Scene");
        analytics.LogEvent("COOP_\"quoted\"_dead", {{"k", "v"}});
        EXPECT_EQ(analytics.filePath(), dir.path() / "phone1" / "analytics.jsonl");
    }
    {
        // Same name and folder as before, hence the same file: the two earlier lines plus this one
        // must give three, which fails if opening truncates.
        TestDevice again("phone1", dir.path());
        AnalyticsService::Of(again.device()).LogEvent("Add_Miss_Rewarded");
    }
    const auto lines = Lines(dir.path() / "phone1" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "Splash_Scene");
    // The list is const, and looking up a missing key in const JSON is not allowed, so "params"
    // has to be written even for an event without parameters.
    EXPECT_TRUE(lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["event"], "COOP_\"quoted\"_dead");
    EXPECT_EQ(lines[1]["params"]["k"], "v");
    EXPECT_EQ(lines[2]["event"], "Add_Miss_Rewarded");
}

TEST(Analytics, AnUnwritableFileIsLoggedAndEventsStayInMemory) {
    TempDir dir;
    // A file where the device's folder should be: the folder cannot be made.
    std::ofstream(dir.path() / "phone1") << "not a folder";
    TestDevice t("phone1", dir.path());
    AnalyticsService& analytics = AnalyticsService::Of(t.device());
    analytics.LogEvent("a");
    EXPECT_TRUE(t->log().Contains("analytics: cannot open", LogLevel::Error));
    // Taken after the first event has failed to open the file. The second event must be kept in
    // memory without raising this count.
    const int errors = t->log().Count(LogLevel::Error);
    analytics.LogEvent("b");
    EXPECT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(t->log().Count(LogLevel::Error), errors) << "logged once";
}

TEST(Analytics, InvalidTextIsReplacedNotThrown) {
    // The byte 0xff cannot occur in UTF-8, and the JSON library throws on such text by default
    // when writing. Checking just the "bad" prefix leaves open which replacement follows it.
    const std::string line = AnalyticsService::ToJsonLine({std::string("bad\xff"), {}, 0});
    const auto parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["event"].get<std::string>().rfind("bad", 0), 0u);
}

}  // namespace
}  // namespace pinehunt

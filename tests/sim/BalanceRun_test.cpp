// Many seeded matches on several threads: the same seeds give the same report whatever the
// number of threads; the statistics and the pages of the report.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sim/BalanceRun.h"

namespace pinehunt {
namespace {

// Plays short seeded matches through RunBalance, then checks the statistics on small lists and the
// report's metrics, JSON and page on a report built by hand. ShortMatches varies only the number
// of threads, so a difference between two of its reports comes from the threading. TwoModes
// supplies known numbers without playing a match. ToJson ties the parts together: it is compared
// between runs, parsed for its contents, and matched with the data embedded in the page.
BalanceOptions ShortMatches(int jobs) {
    BalanceOptions options;
    options.matches = 8;
    options.players = 2;
    options.minutes = 1.5;
    options.seed = 5;
    options.jobs = jobs;
    return options;
}

TEST(BalanceRun, OneThreadAndFourGiveTheSameJson) {
    std::vector<std::pair<int, int>> progress;
    BalanceOptions one = ShortMatches(1);
    // Only the one-thread run gets this callback. It holds progress by reference, so the vector
    // must outlive the run.
    one.onProgress = [&](int done, int total) { progress.emplace_back(done, total); };
    const BalanceReport a = RunBalance(one);
    const BalanceReport b = RunBalance(ShortMatches(4));
    EXPECT_EQ(a.ToJson(), b.ToJson());

    ASSERT_EQ(a.matches.size(), 8u);
    int purchases = 0, merchantSales = 0;
    for (size_t k = 0; k < a.matches.size(); ++k) {
        const BalanceMatch& m = a.matches[k];
        EXPECT_TRUE(m.started) << m.error;
        // Seeds count up from options.seed, here 5 to 12, and the matches must stand in that order
        // whichever finished first.
        EXPECT_EQ(m.seed, 5 + k);
        EXPECT_EQ(m.coinsPerMinute.size(), 2u);
        for (const auto& [item, count] : m.purchases) {
            purchases += count;
            // rfind with position 0 can match only at the start, so this tests for the prefix
            // "Shop".
            if (item.rfind("Shop", 0) == 0) merchantSales += count;
        }
    }
    EXPECT_GT(purchases, 0) << "the matches must do something for the comparison to count";
    EXPECT_GT(merchantSales, 0) << "the merchant's sales are among the purchases by item";
    // Matches of different seeds differ: the threads did not all play one seed.
    EXPECT_NE(nlohmann::json::parse(a.ToJson())["runs"][0],
              nlohmann::json::parse(a.ToJson())["runs"][1]);

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(8, 8));
    // Strictly rising: no finished count may be reported twice or out of order.
    for (size_t k = 1; k < progress.size(); ++k)
        EXPECT_LT(progress[k - 1].first, progress[k].first);
}

struct StatsCase {
    const char* name;
    std::vector<double> values;
    double median, lower, upper, min, max;
};

class BalanceStatsOf : public testing::TestWithParam<StatsCase> {};

TEST_P(BalanceStatsOf, GivesMedianAndSpread) {
    const StatsCase& c = GetParam();
    const BalanceStats s = BalanceStats::Of(c.values);
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.lowerQuartile, c.lower);
    EXPECT_DOUBLE_EQ(s.upperQuartile, c.upper);
    EXPECT_DOUBLE_EQ(s.min, c.min);
    EXPECT_DOUBLE_EQ(s.max, c.max);
    // The values must come back sorted even when given unsorted, as in the oddUnsorted case, with
    // none dropped.
    EXPECT_TRUE(std::is_sorted(s.values.begin(), s.values.end()));
    EXPECT_EQ(s.values.size(), c.values.size());
}

INSTANTIATE_TEST_SUITE_P(Values, BalanceStatsOf,
                         testing::Values(StatsCase{"empty", {}, 0, 0, 0, 0, 0},
                                         StatsCase{"one", {7}, 7, 7, 7, 7, 7},
                                         StatsCase{"oddUnsorted", {5, 1, 3, 2, 4}, 3, 2, 4, 1, 5},
                                         StatsCase{"even", {1, 2, 3, 4}, 2.5, 1.75, 3.25, 1, 4}),
                         [](const testing::TestParamInfo<StatsCase>& info) {
                             // The name becomes part of the test's name, where GoogleTest allows
                             // no spaces or punctuation, hence oddUnsorted.
                             return std::string(info.param.name);
                         });

// A report made by hand: two modes, for the metrics and the pages.
BalanceReport TwoModes() {
    BalanceReport report;
    report.options.matches = 2;
    report.options.modes = {"coop", "single"};
    // Each match stands for two phones, the second earning 10 more per minute than the first.
    auto match = [](std::string mode, uint64_t seed, double coins, int bears,
                    std::vector<double> monsters) {
        BalanceMatch m;
        m.mode = std::move(mode);
        m.seed = seed;
        m.started = true;
        m.coinsPerMinute = {coins, coins + 10};
        m.kills["KillBear"] = bears;
        m.mainMonsterTimes = std::move(monsters);
        m.deaths = 1;
        m.purchases["Ammo"] = 2;
        return m;
    };
    report.matches = {match("coop", 1, 100, 2, {60, 120}), match("coop", 2, 200, 4, {90}),
                      match("single", 1, 50, 1, {}), match("single", 2, 70, 3, {300, 400})};
    return report;
}

TEST(BalanceReport, MetricsOfEachModeWithMedianAndSpread) {
    const BalanceReport report = TwoModes();
    const auto coop = report.Metrics("coop");
    EXPECT_EQ(coop.at("coins earned per minute per phone").values,
              (std::vector<double>{100, 110, 200, 210}));
    // Phones of both matches are pooled, not averaged per match first: the middle of 100, 110,
    // 200, 210 is (110 + 200) / 2 = 155.
    EXPECT_DOUBLE_EQ(coop.at("coins earned per minute per phone").median, 155);
    EXPECT_DOUBLE_EQ(coop.at("kills per match: KillBear").median, 3);
    EXPECT_EQ(coop.at("time to the first main monster (s)").values, (std::vector<double>{60, 90}));
    // Only the first coop match has a second time. The other adds no sample, rather than a zero
    // that would pull the median down.
    EXPECT_EQ(coop.at("time to the second main monster (s)").values, (std::vector<double>{120}));
    EXPECT_DOUBLE_EQ(coop.at("purchases per match: Ammo").median, 2);
    // No match here buys Health, yet at() throws on an absent key, so the metric must be there
    // with a median of 0.
    EXPECT_DOUBLE_EQ(coop.at("purchases per match: Health").median, 0);
    const auto single = report.Metrics("single");
    EXPECT_EQ(single.at("time to the first main monster (s)").values, std::vector<double>{300});
    EXPECT_DOUBLE_EQ(single.at("deaths per match").median, 1);
}

TEST(BalanceReport, JsonAndPageHoldEveryModeAndFetchNothing) {
    const BalanceReport report = TwoModes();
    const auto json = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(json["modes"], nlohmann::json::parse(R"(["coop", "single"])"));
    EXPECT_EQ(json["runs"].size(), 4u);
    EXPECT_EQ(json["metrics"]["single"]["kills per match: KillBear"]["median"], 2.0);
    const std::string page = report.ToHtml();
    EXPECT_EQ(page.find("http"), std::string::npos);
    EXPECT_EQ(page.find("@DATA@"), std::string::npos);
    const std::string open = "<script type=\"application/json\" id=\"balance-data\">";
    const size_t at = page.find(open);
    ASSERT_NE(at, std::string::npos);
    // The data ends at the first closing tag after it, so an unescaped one inside the JSON would
    // cut the text short and the parse would fail.
    const size_t end = page.find("</script>", at);
    EXPECT_EQ(nlohmann::json::parse(page.substr(at + open.size(), end - at - open.size())), json);
}

}  // namespace
}  // namespace pinehunt

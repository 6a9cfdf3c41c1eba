#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "support/TestNames.h"

namespace pinehunt {
namespace {

TEST(CommandLine, DefaultsAndEveryOption) {
    auto d = ParseCommandLine({});
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.options.command, "simulate");
    EXPECT_EQ(d.options.players, 4);
    EXPECT_EQ(d.options.mode, SimulationMode::Coop);
    EXPECT_FALSE(d.options.jsonFile.has_value());

    auto p = ParseCommandLine({"simulate", "--players", "3", "--minutes", "2.5", "--seed", "42",
                               "--latency", "80", "--jitter", "40", "--loss", "12.5", "--json",
                               "out.json", "--data-dir", "/tmp/x"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.players, 3);
    EXPECT_DOUBLE_EQ(p.options.minutes, 2.5);
    EXPECT_EQ(p.options.seed, 42u);
    EXPECT_EQ(p.options.latencyMs, 80);
    EXPECT_EQ(p.options.jitterMs, 40);
    EXPECT_DOUBLE_EQ(p.options.lossPercent, 12.5);
    EXPECT_EQ(*p.options.jsonFile, "out.json");
    EXPECT_EQ(p.options.dataDir, "/tmp/x");

    auto single = ParseCommandLine({"--mode", "single"});
    ASSERT_EQ(single.error, "");
    EXPECT_EQ(single.options.players, 1) << "a single-player run has one phone";
    EXPECT_EQ(ParseCommandLine({"--help"}).options.command, "help");
}

TEST(CommandLine, MatchesInARow) {
    EXPECT_EQ(ParseCommandLine({}).options.matches, 1);
    const auto m = ParseCommandLine({"--matches", "5"});
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.options.matches, 5);
    EXPECT_EQ(ParseCommandLine({"--matches", "20"}).options.matches, 20);
}

TEST(CommandLine, FreshPhones) {
    EXPECT_FALSE(ParseCommandLine({}).options.fresh);
    const auto f = ParseCommandLine({"simulate", "--fresh", "--players", "4"});
    ASSERT_EQ(f.error, "");
    EXPECT_TRUE(f.options.fresh);
    EXPECT_EQ(f.options.players, 4);
    EXPECT_EQ(ParseCommandLine({"balance", "--fresh"}).error,
              "--fresh belongs to the simulate command");
}

struct BadArgs {
    std::vector<std::string> args;
    const char* errorFragment;
};

class CommandLineRejects : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineRejects, WithAMessageNamingTheProblem) {
    const auto r = ParseCommandLine(GetParam().args);
    EXPECT_NE(r.error.find(GetParam().errorFragment), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRejects,
    ::testing::Values(
        BadArgs{{"fly"}, "unknown command 'fly'"}, BadArgs{{"--turbo"}, "unknown option '--turbo'"},
        BadArgs{{"--players"}, "--players needs a value"},
        BadArgs{{"--players", "0"}, "from 1 to 8"}, BadArgs{{"--players", "9"}, "from 1 to 8"},
        BadArgs{{"--players", "2x"}, "from 1 to 8, not '2x'"},
        BadArgs{{"--players", "99999999999999999999"}, "from 1 to 8"},
        BadArgs{{"--mode", "pvp"}, "coop or single"}, BadArgs{{"--minutes", "0"}, "above 0"},
        BadArgs{{"--minutes", "nan"}, "above 0"}, BadArgs{{"--minutes", "601"}, "up to 600"},
        BadArgs{{"--seed", "-1"}, "non-negative"}, BadArgs{{"--latency", "-5"}, "0 to 2000"},
        BadArgs{{"--jitter", "2001"}, "--jitter takes whole milliseconds from 0 to 2000"},
        BadArgs{{"--jitter", "5.5"}, "not '5.5'"}, BadArgs{{"--loss", "91"}, "0 to 90"},
        BadArgs{{"--loss", "-1"}, "percentage"}, BadArgs{{"--loss", "inf"}, "percentage"},
        BadArgs{{"--loss"}, "--loss needs a value"}, BadArgs{{"--json", ""}, "needs a file name"},
        BadArgs{{"--data-dir", ""}, "needs a directory"},
        BadArgs{{"--mode", "single", "--players", "3"}, "one phone"},
        BadArgs{{"--matches", "0"}, "--matches takes a whole number from 1 to 20"},
        BadArgs{{"--matches", "21"}, "from 1 to 20, not '21'"},
        BadArgs{{"--matches", "two"}, "from 1 to 20, not 'two'"},
        BadArgs{{"--matches"}, "--matches needs a value"}),
    [](const ::testing::TestParamInfo<BadArgs>& info) {
        std::string label;
        for (const std::string& a : info.param.args)
            label += (label.empty() ? "" : " ") + a;
        return testing::TestName(label);
    });

}  // namespace
}  // namespace pinehunt

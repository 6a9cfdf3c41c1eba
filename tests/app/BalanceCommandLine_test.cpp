// The balance command's options and the simulate command's --replay.

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace pinehunt {
namespace {

// Parses three argument lists: the bare command for its defaults, one with values that differ from
// those defaults, and single mode alone. The error is asserted first, so a refused list stops the
// test before its options are compared.
TEST(BalanceCommandLine, DefaultsAndEveryOption) {
    auto d = ParseCommandLine({"balance"});
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.options.command, "balance");
    EXPECT_EQ(d.options.matches, 20);
    EXPECT_EQ(d.options.modes, std::vector<std::string>{"coop"});
    EXPECT_EQ(d.options.jobs, 0) << "every core";
    EXPECT_EQ(d.options.outDir, "balance");

    auto p =
        ParseCommandLine({"balance", "--matches", "200", "--players", "2", "--mode", "coop,single",
                          "--minutes", "1.5", "--jobs", "4", "--out", "/tmp/b", "--seed", "9"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.matches, 200);
    EXPECT_EQ(p.options.players, 2);
    // The comma list is split in the order written. The extra parentheses keep the macro from
    // reading the comma between the braces as an argument separator.
    EXPECT_EQ(p.options.modes, (std::vector<std::string>{"coop", "single"}));
    EXPECT_DOUBLE_EQ(p.options.minutes, 1.5);
    EXPECT_EQ(p.options.jobs, 4);
    EXPECT_EQ(p.options.outDir, "/tmp/b");
    EXPECT_EQ(p.options.seed, 9u);

    // With single as the only mode and no --players, the count becomes 1. The list coop,single
    // above keeps its 2 players.
    auto single = ParseCommandLine({"balance", "--mode", "single"});
    ASSERT_EQ(single.error, "");
    EXPECT_EQ(single.options.modes, std::vector<std::string>{"single"});
    EXPECT_EQ(single.options.players, 1);
}

TEST(BalanceCommandLine, ReplayFileOfSimulate) {
    auto p = ParseCommandLine({"simulate", "--replay", "match.html"});
    ASSERT_EQ(p.error, "");
    // Must be an ASSERT: reading through an empty optional on the next line would be undefined.
    ASSERT_TRUE(p.options.replayFile.has_value());
    EXPECT_EQ(*p.options.replayFile, "match.html");
    EXPECT_FALSE(ParseCommandLine({}).options.replayFile.has_value());
}

// One refused command line. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores; the error is compared in full, not as a fragment.
struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    std::string error;
};

class BalanceCommandLineErrors : public testing::TestWithParam<BadArguments> {};

TEST_P(BalanceCommandLineErrors, AreRefusedWithAMessage) {
    EXPECT_EQ(ParseCommandLine(GetParam().args).error, GetParam().error);
}

// Limits are probed one step outside: 100001 against balance's 100000, and 21 against simulate's
// 20 for the same option. A --jobs of 0 is refused when typed, although 0 is the default that
// stands for every core. The last two cases name no command and tell an empty value from a missing
// one, each with its own message.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BalanceCommandLineErrors,
    testing::Values(BadArguments{"unknownMode",
                                 {"balance", "--mode", "coop,duel"},
                                 "--mode takes coop, bigfoot, single, friends or a list of them "
                                 "such as coop,single, not 'coop,duel'"},
                    BadArguments{"emptyMode",
                                 {"balance", "--mode", ""},
                                 "--mode takes coop, bigfoot, single, friends or a list of them "
                                 "such as coop,single, not ''"},
                    BadArguments{"zeroJobs",
                                 {"balance", "--jobs", "0"},
                                 "--jobs takes a whole number from 1 to 1024, not '0'"},
                    BadArguments{"tooManyMatches",
                                 {"balance", "--matches", "100001"},
                                 "--matches takes a whole number from 1 to 100000, not '100001'"},
                    BadArguments{"simulateKeepsItsLimit",
                                 {"simulate", "--matches", "21"},
                                 "--matches takes a whole number from 1 to 20, not '21'"},
                    BadArguments{"emptyOut", {"balance", "--out", ""}, "--out needs a directory"},
                    BadArguments{"jobsOfSimulate",
                                 {"simulate", "--jobs", "2"},
                                 "--jobs belongs to the balance command"},
                    BadArguments{"emptyReplay", {"--replay", ""}, "--replay needs a file name"},
                    BadArguments{"replayWithoutValue", {"--replay"}, "--replay needs a value"}),
    [](const testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pinehunt

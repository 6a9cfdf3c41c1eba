/*
 * Checks how ParseCommandLine turns an argument list, without the program's name, into options, an
 * error or a usage text. Accepted arguments leave the error empty; a request for help does too,
 * but sets the command to "help" and fills the usage. Single tests cover defaults, value forms and
 * number ranges, while two tables of cases drive the help and the refusals. Each check parses its
 * own list, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "support/TestNames.h"

namespace pinehunt {
namespace {

TEST(CommandLine, DefaultsAndEveryOption) {
    // No arguments at all mean the simulate command with its defaults.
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

    // Starts with an option, so simulate is implied. The mode also lowers the player count from
    // its default of 4 to 1.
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
    // 20 is the highest count simulate takes; the refusals below try 21.
    EXPECT_EQ(ParseCommandLine({"--matches", "20"}).options.matches, 20);
}

// The two ways of writing a value count as the same option: --players=3 is overridden by the later
// --players 2, while --seed=7 stands.
TEST(CommandLine, ValuesAfterAnEqualsSignAndTheLastOfRepeatedOptions) {
    const auto p = ParseCommandLine({"--players=3", "--seed=7", "--players", "2"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.players, 2) << "the last one counts";
    EXPECT_EQ(p.options.seed, 7u);
    // A lone dash is kept as the value. Comparing the optional itself also fails when it is empty,
    // so no separate check is needed.
    EXPECT_EQ(ParseCommandLine({"simulate", "--json=-"}).options.jsonFile, "-");
    EXPECT_EQ(ParseCommandLine({"--players=9"}).error,
              "--players takes a whole number from 1 to 8, not '9'");
}

// The argument after an option is taken as its value even with a leading dash. The expected
// message is therefore about the range, not about a missing value or an unknown option.
TEST(CommandLine, NegativeNumbersAreValuesNotOptions) {
    EXPECT_EQ(ParseCommandLine({"--seed", "-1"}).error,
              "--seed takes a non-negative whole number, not '-1'");
    EXPECT_EQ(ParseCommandLine({"--minutes", "-2.5"}).error,
              "--minutes takes a number above 0 and up to 600, not '-2.5'");
}

// 18446744073709551615 is 2^64 - 1, the largest 64-bit value. One more must be refused, not
// wrapped round to 0 or cut down to the maximum.
TEST(CommandLine, TheWholeRangeOfTheSeed) {
    const auto top = ParseCommandLine({"--seed", "18446744073709551615"});
    ASSERT_EQ(top.error, "");
    EXPECT_EQ(top.options.seed, 18446744073709551615u);
    EXPECT_EQ(ParseCommandLine({"--seed", "0"}).options.seed, 0u);
    EXPECT_EQ(ParseCommandLine({"--seed", "18446744073709551616"}).error,
              "--seed takes a non-negative whole number, not '18446744073709551616'");
}

// A help request with one text that must appear and one that must not; the second shows that the
// right command's help came back.
struct HelpCase {
    const char* name;
    std::vector<std::string> args;
    const char* shows;      // in the help text
    const char* leavesOut;  // not in it
};

class CommandLineHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(CommandLineHelp, AsksForTheHelpOfTheProgramOrOfACommand) {
    const auto r = ParseCommandLine(GetParam().args);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.command, "help");
    EXPECT_NE(r.usage.find(GetParam().shows), std::string::npos) << r.usage;
    EXPECT_EQ(r.usage.find(GetParam().leavesOut), std::string::npos) << r.usage;
}

// A bare -h gives the program's help, but after --players 2 it gives simulate's, though neither
// names a command. Help also wins over a value that would be refused, such as 99 players. The
// trailing space in "balance " and "simulate " is part of the text searched for.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineHelp,
    ::testing::Values(
        HelpCase{"program", {"--help"}, "balance ", "--latency"},
        HelpCase{"programShort", {"-h"}, "simulate ", "--jobs"},
        HelpCase{"helpCommand", {"help"}, "Usage: pinehunt [OPTIONS] [COMMAND]", "--players"},
        HelpCase{"simulate", {"simulate", "--help"}, "--latency MS", "--jobs"},
        HelpCase{
            "simulateAfterAnOption", {"--players", "2", "-h"}, "Usage: pinehunt simulate", "--out"},
        HelpCase{"helpWinsOverABadValue",
                 {"simulate", "--players", "99", "--help"},
                 "--replay FILE",
                 "--jobs"},
        HelpCase{"balance", {"balance", "--help"}, "--jobs J", "--latency"},
        HelpCase{"helpOfBalance", {"help", "balance"}, "Usage: pinehunt balance", "--jitter"}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

// The usage follows the command even when the fault lies in an option. "fly" is no command, so the
// program's own text with its list of commands comes back.
TEST(CommandLine, AnErrorComesWithTheUsageOfTheCommandItNamed) {
    const auto simulate = ParseCommandLine({"simulate", "--players", "0"});
    EXPECT_NE(simulate.error, "");
    EXPECT_NE(simulate.usage.find("Usage: pinehunt simulate"), std::string::npos) << simulate.usage;
    const auto balance = ParseCommandLine({"balance", "--turbo"});
    EXPECT_EQ(balance.error, "unknown option '--turbo'");
    EXPECT_NE(balance.usage.find("Usage: pinehunt balance"), std::string::npos) << balance.usage;
    const auto none = ParseCommandLine({"fly"});
    EXPECT_NE(none.usage.find("Commands:"), std::string::npos) << none.usage;
    EXPECT_EQ(ParseCommandLine({}).usage, "") << "good arguments need no usage";
}

TEST(CommandLine, TheUsageTextsNameEveryOptionOfTheirCommand) {
    const std::string simulate = UsageText("simulate");
    // Looks for each name as plain text, so the check proves that an option is mentioned, not that
    // its description is right. An option added to a command has to be added here by hand.
    for (const char* option :
         {"--players", "--mode", "--minutes", "--matches", "--seed", "--latency", "--jitter",
          "--loss", "--json", "--data-dir", "--replay"}) {
        EXPECT_NE(simulate.find(option), std::string::npos) << option;
    }
    const std::string balance = UsageText("balance");
    for (const char* option :
         {"--matches", "--players", "--mode", "--minutes", "--jobs", "--out", "--seed"}) {
        EXPECT_NE(balance.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(UsageText("fly"), UsageText()) << "an unknown command gives the program's";
}

TEST(CommandLine, FreshPhones) {
    EXPECT_FALSE(ParseCommandLine({}).options.fresh);
    const auto f = ParseCommandLine({"simulate", "--fresh", "--players", "4"});
    ASSERT_EQ(f.error, "");
    EXPECT_TRUE(f.options.fresh);
    EXPECT_EQ(f.options.players, 4);
    // Only two fragments are checked, the option and the command it belongs to, which leaves the
    // rest of the wording free.
    const std::string refused = ParseCommandLine({"balance", "--fresh"}).error;
    EXPECT_NE(refused.find("--fresh"), std::string::npos) << refused;
    EXPECT_NE(refused.find("to the simulate command"), std::string::npos) << refused;
}

struct BadArgs {
    std::vector<std::string> args;
    const char* errorFragment;
};

class CommandLineRejects : public ::testing::TestWithParam<BadArgs> {};

// A list that is wrongly accepted fails here as well, because its empty error cannot contain the
// fragment.
TEST_P(CommandLineRejects, WithAMessageNamingTheProblem) {
    const auto r = ParseCommandLine(GetParam().args);
    EXPECT_NE(r.error.find(GetParam().errorFragment), std::string::npos) << r.error;
}

// Many cases sit just past a limit: 0 and 9 players, 601 minutes, 2001 ms of jitter, 91 percent
// loss. Others are texts a lenient number parser might let through: "2x", "nan", "inf", and a
// number too large for 64 bits. Single mode with 3 players is refused, not quietly lowered to 1,
// because the count was given outright.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRejects,
    ::testing::Values(
        BadArgs{{"fly"}, "unknown command 'fly'"}, BadArgs{{"--turbo"}, "unknown option '--turbo'"},
        BadArgs{{"--players"}, "--players needs a value"},
        BadArgs{{"--players", "0"}, "from 1 to 8"}, BadArgs{{"--players", "9"}, "from 1 to 8"},
        BadArgs{{"--players", "2x"}, "from 1 to 8, not '2x'"},
        BadArgs{{"--players", "99999999999999999999"}, "from 1 to 8"},
        BadArgs{{"--mode", "pvp"}, "coop, bigfoot, single or friends"},
        BadArgs{{"--minutes", "0"}, "above 0"}, BadArgs{{"--minutes", "nan"}, "above 0"},
        BadArgs{{"--minutes", "601"}, "up to 600"}, BadArgs{{"--seed", "-1"}, "non-negative"},
        BadArgs{{"--latency", "-5"}, "0 to 2000"},
        BadArgs{{"--jitter", "2001"}, "--jitter takes whole milliseconds from 0 to 2000"},
        BadArgs{{"--jitter", "5.5"}, "not '5.5'"}, BadArgs{{"--loss", "91"}, "0 to 90"},
        BadArgs{{"--loss", "-1"}, "percentage"}, BadArgs{{"--loss", "inf"}, "percentage"},
        BadArgs{{"--loss"}, "--loss needs a value"}, BadArgs{{"--json", ""}, "needs a file name"},
        BadArgs{{"--data-dir", ""}, "needs a directory"},
        BadArgs{{"--mode", "single", "--players", "3"}, "one phone"},
        BadArgs{{"--matches", "0"}, "--matches takes a whole number from 1 to 20"},
        BadArgs{{"--matches", "21"}, "from 1 to 20, not '21'"},
        BadArgs{{"--matches", "two"}, "from 1 to 20, not 'two'"},
        BadArgs{{"--matches"}, "--matches needs a value"},
        // An option's value is the next argument, whatever it looks like.
        BadArgs{{"--players", "--minutes", "3"}, "from 1 to 8, not '--minutes'"},
        BadArgs{{"simulate", "--json="}, "--json needs a value"},
        // Another command's options are refused, not ignored.
        BadArgs{{"simulate", "--out", "x"}, "--out belongs to the balance command"},
        BadArgs{{"balance", "--latency", "80"}, "--latency belongs to the simulate command"},
        BadArgs{{"balance", "--replay=x.html"}, "--replay belongs to the simulate command"},
        BadArgs{{"simulate", "extra"}, "unexpected argument 'extra'"},
        BadArgs{{"simulate", "balance"}, "unexpected argument 'balance'"},
        BadArgs{{"--turbo=3"}, "unknown option '--turbo=3'"},
        BadArgs{{"help", "fly"}, "unknown command 'fly'"},
        BadArgs{{"balance", "--mode", "single", "--players", "3"}, "one phone"}),
    [](const ::testing::TestParamInfo<BadArgs>& info) {
        // Builds the test's name from the arguments, so "--players", "0" becomes "--players 0".
        // gtest takes only letters, digits and underscores in names, so the label goes through
        // TestName first. Names must also be unique, so no two cases should have the same
        // arguments.
        std::string label;
        for (const std::string& a : info.param.args)
            label += (label.empty() ? "" : " ") + a;
        return testing::TestName(label);
    });

}  // namespace
}  // namespace pinehunt

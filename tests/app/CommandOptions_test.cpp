// The kinds of options a command declares, on a parser of their own.

#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include <algorithm>

#include "app/CommandOptions.h"

namespace pinehunt {
namespace {

// The starting values double as the expected ones for options left out. `big` starts at 0, outside
// its range of 10 to 20, and a parse without it still succeeds: a range applies to given values,
// not to defaults.
struct Values {
    int count = 5;
    uint64_t big = 0;
    double share = 1;
    std::filesystem::path folder = "here";
    std::optional<std::filesystem::path> file;
    bool fresh = false;
};

// A command "try" with one option of each kind.
class OptionKinds : public ::testing::Test {
  protected:
    OptionKinds() : set_(*app_.add_subcommand("try"), error_) {
        set_.WholeNumber("--count", "N", "a count", values_.count, 2, 9);
        // The last argument replaces the words "a whole number" in the refusal, giving "--big
        // takes whole seconds from 10 to 20".
        set_.WholeNumber("--big", "B", "a big one", values_.big, 10, 20, "whole seconds");
        // With aboveMin false the lower bound itself is allowed: 0.5 is accepted and 0.49 refused.
        set_.Decimal("--share", "S", "a share", values_.share, 0.5, 1.5, /*aboveMin=*/false,
                     "a share");
        set_.Path("--folder", "DIR", "a folder", values_.folder, "a folder");
        set_.Path("--file", "FILE", "a file", values_.file, "a file name");
        set_.Flag("--fresh", "start over", values_.fresh);
    }

    // The first failed check, or "" when every value was good.
    std::string Parse(std::vector<std::string> args) {
        args.insert(args.begin(), "try");
        // CLI11 takes a vector of arguments last first. {"try", "--count", "9"} is handed over as
        // {"9", "--count", "try"}, so the command name is still read first.
        std::reverse(args.begin(), args.end());
        app_.parse(std::move(args));
        // Nothing clears `error_` between calls, so a test parses once; GoogleTest builds a new
        // fixture for each test.
        return error_;
    }

    // Members are built in this order, and `set_` takes a subcommand of `app_` and a reference to
    // `error_`, so both must stay above it.
    CLI::App app_{"test"};
    std::string error_;
    Values values_;
    CommandOptionSet set_;
};

TEST_F(OptionKinds, GoodValuesReachTheirFields) {
    // 9, 10 and 0.5 each sit exactly on a bound, which shows that the ranges include their ends.
    ASSERT_EQ(Parse({"--count", "9", "--big", "10", "--share", "0.5", "--folder", "/tmp/f",
                     "--file", "a.txt", "--fresh"}),
              "");
    EXPECT_EQ(values_.count, 9);
    EXPECT_EQ(values_.big, 10u);
    EXPECT_DOUBLE_EQ(values_.share, 0.5);
    EXPECT_EQ(values_.folder, "/tmp/f");
    EXPECT_EQ(values_.file, "a.txt");
    EXPECT_TRUE(values_.fresh);
    EXPECT_TRUE(set_.Given("--fresh"));
    EXPECT_TRUE(set_.Given("--count"));
}

TEST_F(OptionKinds, LeftOutOptionsKeepTheirDefaults) {
    ASSERT_EQ(Parse({}), "");
    EXPECT_EQ(values_.count, 5);
    EXPECT_FALSE(values_.file.has_value());
    EXPECT_FALSE(values_.fresh);
    EXPECT_FALSE(set_.Given("--count"));
    // Asking about a name that was never declared answers false, just as for a declared option
    // left out.
    EXPECT_FALSE(set_.Given("--nothing"));
}

TEST_F(OptionKinds, ARefusedValueLeavesItsFieldAndOnlyTheFirstMessageIsKept) {
    // Both values are one past their maximum, 10 over 9 and 21 over 20. Neither is stored, but
    // only the message for --count comes back.
    EXPECT_EQ(Parse({"--count", "10", "--big", "21"}),
              "--count takes a whole number from 2 to 9, not '10'");
    EXPECT_EQ(values_.count, 5);
    EXPECT_EQ(values_.big, 0u);
}

struct Refusal {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class OptionKindsRefuse : public OptionKinds, public ::testing::WithParamInterface<Refusal> {};

TEST_P(OptionKindsRefuse, WithTheOptionsOwnMessage) {
    EXPECT_EQ(Parse(GetParam().args), GetParam().message);
}

// A lenient number parser would take "+3", " 3" and the leading 1 of "1x". NaN compares false with
// both bounds, so a test for "below or above" alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionKindsRefuse,
    ::testing::Values(
        Refusal{"belowMin", {"--count", "1"}, "--count takes a whole number from 2 to 9, not '1'"},
        Refusal{"sign", {"--count", "+3"}, "--count takes a whole number from 2 to 9, not '+3'"},
        Refusal{"space", {"--count", " 3"}, "--count takes a whole number from 2 to 9, not ' 3'"},
        Refusal{"noun", {"--big", "9"}, "--big takes whole seconds from 10 to 20, not '9'"},
        Refusal{
            "shareBelow", {"--share", "0.49"}, "--share takes a share from 0.5 to 1.5, not '0.49'"},
        Refusal{"shareNan", {"--share", "nan"}, "--share takes a share from 0.5 to 1.5, not 'nan'"},
        Refusal{"shareWord", {"--share", "1x"}, "--share takes a share from 0.5 to 1.5, not '1x'"},
        Refusal{"emptyFolder", {"--folder", ""}, "--folder needs a folder"},
        Refusal{"emptyFile", {"--file", ""}, "--file needs a file name"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(WordList, JoinsWithTheLastWord) {
    EXPECT_EQ(WordList({}, " or "), "");
    EXPECT_EQ(WordList({"a"}, " or "), "a");
    EXPECT_EQ(WordList({"a", "b"}, " or "), "a or b");
    EXPECT_EQ(WordList({"a", "b", "c"}, " and "), "a, b and c");
}

}  // namespace
}  // namespace pinehunt

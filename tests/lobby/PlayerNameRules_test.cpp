/*
 * Checks the two ways a player name is made fit for use. CleanTyped handles what the local player
 * types: it returns a verdict with the name to store, and refuses markup and names with nothing
 * left. ForDisplay handles names from other phones: it gives no verdict, strips what does not
 * belong in a label, and falls back to a substitute name when nothing remains. The typed cases run
 * from a table through one parameterized test, and the display cases are plain tests.
 */
#include "lobby/PlayerNameRules.h"

#include <gtest/gtest.h>

namespace pinehunt {
namespace {

using PlayerNameRules::CleanTyped;
using PlayerNameRules::Verdict;

// One row of the table. A refused name has an empty stored text. The label becomes the test's name
// as it stands, so it may hold just letters, digits and underscores.
struct NameCase {
    const char* label;
    std::string typed;
    Verdict verdict;
    std::string stored;
};

class TypedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(TypedNames, AreCleanedOrRefused) {
    const NameCase& c = GetParam();
    const PlayerNameRules::Result r = CleanTyped(c.typed, 20);
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(r.name, c.stored);
}

// In cut_blank_trimmed the text is 21 characters: 19 y, a blank and z. Cutting at 20 leaves a
// blank at the end, which is trimmed too, so 19 remain. The byte strings are split because a hex
// escape swallows any hex digits that follow it, such as the B after \x85.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNames,
    ::testing::Values(NameCase{"plain", "Hunter", Verdict::Accepted, "Hunter"},
                      NameCase{"line_break", "Hun\nter", Verdict::Accepted, "Hunter"},
                      NameCase{"carriage_return_and_tab", "\tHun\r\nter ", Verdict::Accepted,
                               "Hunter"},
                      NameCase{"blanks_around", "   Big Al  ", Verdict::Accepted, "Big Al"},
                      NameCase{"c1_and_separator",
                               "A\xC2\x85"
                               "B\xE2\x80\xA8"
                               "C",
                               Verdict::Accepted, "ABC"},
                      NameCase{"capped_at_the_limit", "abcdefghijklmnopqrstuvwxyz",
                               Verdict::Accepted, "abcdefghijklmnopqrst"},
                      NameCase{"capped_by_characters", std::string(25, 'x') + "\xC3\xA9",
                               Verdict::Accepted, std::string(20, 'x')},
                      NameCase{"cut_blank_trimmed", std::string(19, 'y') + " z", Verdict::Accepted,
                               std::string(19, 'y')},
                      NameCase{"markup", "<b>boss</b>", Verdict::Markup, ""},
                      NameCase{"markup_colour", "x<color=red>", Verdict::Markup, ""},
                      NameCase{"only_controls", "\n\r\t\x01", Verdict::Empty, ""},
                      NameCase{"only_blanks", "    ", Verdict::Empty, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PlayerNameRules, OtherPhonesNamesAreMadeSafeForLabels) {
    // Only the brackets are taken out and the text between them stays, so a tag can no longer act
    // on the label. A name made of nothing else becomes "Guest".
    EXPECT_EQ(PlayerNameRules::ForDisplay("<size=90>Huge</size>"), "size=90Huge/size");
    EXPECT_EQ(PlayerNameRules::ForDisplay("Two\nLines"), "TwoLines");
    EXPECT_EQ(PlayerNameRules::ForDisplay("<>\n"), "Guest");
    EXPECT_EQ(PlayerNameRules::ForDisplay(std::string(30, 'q')), std::string(20, 'q'));
}

TEST(PlayerNameRules, OtherPhonesNamesLoseDirectionMarksAndBrokenBytesAsChatNamesDo) {
    EXPECT_EQ(PlayerNameRules::ForDisplay("\u202Eevil\u2066man\u2069"), "evilman");
    EXPECT_EQ(PlayerNameRules::ForDisplay("ok\xFFname"), "okname");
    EXPECT_EQ(PlayerNameRules::ForDisplay(std::string(1000, 'w') + "<b>"), std::string(20, 'w'));
    // The third argument replaces "Guest" as the fallback when cleaning leaves nothing.
    EXPECT_EQ(PlayerNameRules::ForDisplay("\u200F\xFE", 0, "Player 2"), "Player 2");
}

}  // namespace
}  // namespace pinehunt

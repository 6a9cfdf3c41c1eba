// Texts from other phones and from the player made fit for a label.

#include "lobby/SafeText.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/TestNames.h"

namespace pinehunt::testing {
namespace {

// One text and what CleanLine should make of it. The limit counts characters, not bytes: four
// two-byte letters cut at 3 leave three letters, which is six bytes.
struct CleanCase {
    std::string what;
    std::string raw;
    size_t limit;
    std::string clean;
};

class SafeTextClean : public ::testing::TestWithParam<CleanCase> {};

TEST_P(SafeTextClean, CleansToOnePrintableLine) {
    EXPECT_EQ(SafeText::CleanLine(GetParam().raw, GetParam().limit), GetParam().clean);
}

// Carriage return and line feed each become a space, so "two\r\nthree" ends up with two spaces
// between the words. Of an escape sequence only the control byte goes, and "[31m" stays as
// ordinary text. "abc def" cut at 4 is "abc " and the end is trimmed again, giving "abc". The text
// with a NUL passes its length, 5, because otherwise the string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeTextClean,
    ::testing::Values(
        CleanCase{"plain text stays", "hello there", 120, "hello there"},
        CleanCase{"spaces only become empty", "     ", 120, ""},
        CleanCase{"ends are trimmed", "  hi  ", 120, "hi"},
        CleanCase{"line breaks become spaces", "one\ntwo\r\nthree", 120, "one two  three"},
        CleanCase{"tabs become spaces", "a\tb", 120, "a b"},
        CleanCase{"control characters go", std::string("a\x01\x07\x1b[31mb\x7f", 10), 120,
                  "a[31mb"},
        CleanCase{"a NUL goes", std::string("ab\0cd", 5), 120, "abcd"},
        CleanCase{"C1 controls go",
                  "a\xc2\x85\xc2\x9b"
                  "b",
                  120, "ab"},
        CleanCase{"separators go",
                  "a\xe2\x80\xa8"
                  "b\xe2\x80\xa9",
                  120, "ab"},
        CleanCase{"direction overrides go",
                  "\xe2\x80\xae"
                  "evil\xe2\x81\xa6",
                  120, "evil"},
        CleanCase{"bytes that are not UTF-8 go",
                  "a\xff\xfe"
                  "b\xc3",
                  120, "ab"},
        CleanCase{"letters beyond ASCII stay", "caf\xc3\xa9 \xe6\x9d\xb1", 120,
                  "caf\xc3\xa9 \xe6\x9d\xb1"},
        CleanCase{"cut at the limit in characters", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3,
                  "\xc3\xa9\xc3\xa9\xc3\xa9"},
        CleanCase{"a cut never leaves a trailing space", "abc def", 4, "abc"},
        CleanCase{"markup is kept for a plain label", "<b>bold</b>", 120, "<b>bold</b>"}),
    NameBy(&CleanCase::what));

// Name cleans a line in the same way but brings its own limit of 20: the 26 letters stop at t.
TEST(SafeText, NamesAreCutAtTwentyCharacters) {
    EXPECT_EQ(SafeText::Name("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrst");
    EXPECT_EQ(SafeText::Name(" Bob\n"), "Bob");
}

TEST(SafeText, MarkupIsTheTagBrackets) {
    // One bracket of either kind is enough, with no need for a complete tag, so "a>b" counts as
    // markup. Square brackets do not. CleanLine leaves angle brackets in place, so code that must
    // keep markup out needs this check as well.
    EXPECT_TRUE(SafeText::HasMarkup("<color=red>x"));
    EXPECT_TRUE(SafeText::HasMarkup("a>b"));
    EXPECT_FALSE(SafeText::HasMarkup("Room 12 [eu]"));
}

}  // namespace
}  // namespace pinehunt::testing

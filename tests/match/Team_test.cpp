/*
 * Checks both ways to get a Team: from a name, where a text it does not know gives Team::None, and
 * from a number, where the result is an optional left empty outside 0 to 2.
 */
#include <gtest/gtest.h>

#include "match/Team.h"

namespace pinehunt {
namespace {

TEST(Team, NamesRoundTripAndUnknownNamesAreNone) {
    const struct {
        Team team;
        const char* name;
    } cases[] = {{Team::None, "None"}, {Team::FPS, "FPS"}, {Team::BIGFOOT, "BIGFOOT"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TeamName(c.team), c.name);
        EXPECT_EQ(TeamFromName(c.name), c.team);
    }
    // The match is case-sensitive.
    EXPECT_EQ(TeamFromName("fps"), Team::None);
    EXPECT_EQ(TeamFromName(""), Team::None);
}

TEST(Team, NumbersFromTheNetworkAreChecked) {
    EXPECT_EQ(TeamFromNumber(0), Team::None);
    EXPECT_EQ(TeamFromNumber(1), Team::FPS);
    EXPECT_EQ(TeamFromNumber(2), Team::BIGFOOT);
    EXPECT_FALSE(TeamFromNumber(3).has_value());
    EXPECT_FALSE(TeamFromNumber(-1).has_value());
}

}  // namespace
}  // namespace pinehunt

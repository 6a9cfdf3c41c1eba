/*
 * Pins down how region codes convert to list positions and names, and back. The list position is
 * the lossy side, because au and usw both give 4.
 */
#include "lobby/SeverRegionCode.h"

#include <gtest/gtest.h>

namespace pinehunt {
namespace {

TEST(SeverRegionCode, TheListHasNoPlaceForAu) {
    EXPECT_EQ(RegionListPosition(SeverRegionCode::au), 4) << "a stored au shows as usw";
    EXPECT_EQ(RegionListPosition(SeverRegionCode::jp), 3);
    EXPECT_EQ(RegionListPosition(SeverRegionCode::usw), 4);
    EXPECT_EQ(RegionListPosition(SeverRegionCode::none), 11);
    EXPECT_EQ(RegionAtListPosition(3), SeverRegionCode::jp);
    EXPECT_EQ(RegionAtListPosition(4), SeverRegionCode::usw);
    EXPECT_EQ(RegionAtListPosition(11), SeverRegionCode::none);
    EXPECT_FALSE(RegionAtListPosition(12).has_value());
    EXPECT_FALSE(RegionAtListPosition(-1).has_value());
    // The round trip holds only from position to code and back: au gives 4, and 4 gives usw.
    for (int p = 0; p < kRegionListPositions; ++p)
        EXPECT_EQ(RegionListPosition(*RegionAtListPosition(p)), p);
}

TEST(SeverRegionCode, NamesAreTheServicesCodes) {
    EXPECT_EQ(RegionName(SeverRegionCode::rue), "rue");
    EXPECT_EQ(RegionFromName("usw"), SeverRegionCode::usw);
    EXPECT_FALSE(RegionFromName("USW").has_value());
    // A trailing wildcard is cut off, while a name without one comes back unchanged.
    EXPECT_EQ(WithoutWildcard("eu/*"), "eu");
    EXPECT_EQ(WithoutWildcard("asia"), "asia");
}

}  // namespace
}  // namespace pinehunt

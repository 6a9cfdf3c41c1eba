// The shop's content file: the shipped prices and entries, and the slot checks against the
// weapon set.

#include <gtest/gtest.h>

#include <string>

#include "content/ShopContent.h"
#include "content/WeaponsContent.h"
#include "support/ShippedContent.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

// Puts the given weapons, as raw JSON, into a file whose other fields are filled in, so a refusal
// comes from the weapon entries.
std::string WithWeapons(const std::string& weapons) {
    return R"({"prices": {"hungerItem": 20, "thirstItem": 20, "trap": 20, "meatBait": 20,
               "medkit": 20, "nightVisionGoggles": 20},
               "messageSeconds": 1.5, "weapons": )" +
           weapons + "}";
}

TEST(ShopContent, TheShippedFileSellsEveryItemAtTwentyAndMenuWeaponZeroInSlotThirteen) {
    const ShopContentResult r =
        ParseShopContent(ShippedText("shop.json"), "shop.json", *WeaponsContent::Shared());
    // Fatal, since the content is read through the optional just below.
    ASSERT_TRUE(r.content) << r.error;
    const ShopContent& c = *r.content;
    for (int32_t price : {c.hungerItemPrice, c.thirstItemPrice, c.trapPrice, c.meatBaitPrice,
                          c.medkitPrice, c.nightVisionGogglesPrice})
        EXPECT_EQ(price, 20);
    ASSERT_FALSE(c.weapons.empty());
    // Set when slot 13 is met. Without it the loop would also pass if that slot were missing from
    // the file.
    bool marsh = false;
    for (const ShopWeaponEntry& e : c.weapons) {
        if (e.slot == 13) {
            marsh = true;
            // Comparing an empty optional with 0 gives false, so a missing menu number fails here
            // and is not taken for weapon zero.
            EXPECT_EQ(e.menuNumber, 0);
        } else {
            EXPECT_FALSE(e.menuNumber.has_value()) << "slot " << e.slot;
        }
        // An entry that adds no ammunition would take the player's money for nothing.
        EXPECT_GT(e.ammoToAdd, 0) << "slot " << e.slot;
    }
    EXPECT_TRUE(marsh);
}

struct SlotCase {
    const char* name;
    const char* weapons;
    const char* error;  // after "shop.json: "
};

class ShopContentSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(ShopContentSlots, AreRefusedNamingTheEntry) {
    const SlotCase& c = GetParam();
    // The real weapon set is passed in because the slots are checked against it, which is where
    // the limit of 20 in the messages comes from.
    const ShopContentResult r =
        ParseShopContent(WithWeapons(c.weapons), "shop.json", *WeaponsContent::Shared());
    EXPECT_FALSE(r.content);
    // Matches the start of the error only, so the text after the expected part is free to change.
    EXPECT_EQ(r.error.rfind(std::string("shop.json: ") + c.error, 0), 0u) << r.error;
}

// Slots 0 and 21 lie just outside the two ends of the range 1 to 20. The repeated slot comes with
// a different price, so it is the slot alone that makes it a duplicate, and the second entry is
// the one blamed. A missing price is reported by what was expected in its place.
INSTANTIATE_TEST_SUITE_P(
    Refused, ShopContentSlots,
    ::testing::Values(
        SlotCase{"EmptyHands", R"([{"slot": 0, "price": 1, "ammoPrice": 1, "ammoToAdd": 1}])",
                 "weapons[0].slot: expected a whole number from 1 to 20, found 0"},
        SlotCase{"PastTheSet", R"([{"slot": 21, "price": 1, "ammoPrice": 1, "ammoToAdd": 1}])",
                 "weapons[0].slot: expected a whole number from 1 to 20, found 21"},
        SlotCase{"Twice",
                 R"([{"slot": 3, "price": 1, "ammoPrice": 1, "ammoToAdd": 1},
                     {"slot": 3, "price": 2, "ammoPrice": 1, "ammoToAdd": 1}])",
                 "weapons[1].slot: expected a slot not listed before, found 3"},
        SlotCase{"NegativeMenuNumber",
                 R"([{"slot": 3, "menuNumber": -1, "price": 1, "ammoPrice": 1, "ammoToAdd": 1}])",
                 "weapons[0].menuNumber: expected a whole number from 0 to 1000, found -1"},
        SlotCase{"NoPrice", R"([{"slot": 3, "ammoPrice": 1, "ammoToAdd": 1}])",
                 "weapons[0].price: expected a whole number"}),
    NameBy(&SlotCase::name));

}  // namespace
}  // namespace pinehunt::testing

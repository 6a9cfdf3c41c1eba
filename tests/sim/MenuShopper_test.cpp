// The autopilot's spending rule in the menu.

#include "sim/MenuShopper.h"
#include "../menu/LoadoutTestSupport.h"

namespace pinehunt::testing {
namespace {

struct ShopCase {
    const char* name;
    int coins;
    std::vector<std::string> bought;  // one visit after another
    int coinsLeft;
};

class MenuShopping : public LoadoutMenu, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(MenuShopping, BuysTheCheapestWeaponThenCamouflageThenCharacter) {
    const ShopCase& c = GetParam();
    Constants::Coins(c.coins);
    OpenMenu();
    device.Advance(2.5);  // the panel has hidden itself, as it has when the match ends
    std::vector<std::string> bought;
    // One visit more than the expected purchases: the last has to come back empty, which shows
    // that the shopper stops once nothing is affordable. With 1499 coins it is the single visit
    // made.
    for (size_t visit = 0; visit < c.bought.size() + 1; ++visit) {
        if (auto line = ShopInMenu(panels)) bought.push_back(*line);
    }
    EXPECT_EQ(bought, c.bought);
    EXPECT_EQ(Constants::Coins(), c.coinsLeft);
}

// A weapon goes before a camouflage even when both are affordable: 4000 less 1500 leaves 2500,
// which buys ScoutRifle rather than a camouflage. From 3100 only 1600 is left, too little for
// ScoutRifle, so a camouflage for 1500 is taken and 100 remain.
INSTANTIATE_TEST_SUITE_P(
    Rule, MenuShopping,
    ::testing::Values(
        ShopCase{"NothingAffordable", 1499, {}, 1499},
        ShopCase{"OneWeapon", 1500, {"weapon HunterRifle for 1500"}, 0},
        ShopCase{"WeaponThenItsCamouflage",
                 3100,
                 {"weapon HunterRifle for 1500", "camouflage 1 of HunterRifle for 1500"},
                 100},
        ShopCase{
            "WeaponsFirst", 4000, {"weapon HunterRifle for 1500", "weapon ScoutRifle for 2500"}, 0},
        ShopCase{"ThenACamouflageOfTheNewWeapon",
                 5600,
                 {"weapon HunterRifle for 1500", "weapon ScoutRifle for 2500",
                  "camouflage 1 of ScoutRifle for 1500"},
                 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadoutMenu, WhenOnlyACharacterIsAffordableItIsBoughtAndEquipped) {
    OpenMenu();
    // Owning every weapon takes the first step of the rule out of play.
    for (const WeaponItem& w : panels.weapons->weapons)
        Constants::SetWeaponPurchaseStatus(w.weaponIndex, 1);
    for (const camoSetting& s : panels.weapons->weapons[6].CamoSetting)
        Constants::SetCamoPurchase(6, s.camoIndex);
    // 2000 would also pay for a camouflage at the 1500 of the cases above, so buying the character
    // shows that none was left on offer.
    Constants::Coins(2000);
    EXPECT_EQ(ShopInMenu(panels), std::optional<std::string>("character Hunter0 for 2000"));
    EXPECT_EQ(Constants::CharacterEquipped(), 0);
    EXPECT_EQ(Constants::Coins(), 0);
}

}  // namespace
}  // namespace pinehunt::testing

// Several matches in a row on the same stores, with the menu's spending rule between them.

#include <gtest/gtest.h>

#include "content/LoadoutContent.h"
#include "menu/CamoManager.h"
#include "menu/CharacterManager.h"
#include "menu/WeaponManager.h"
#include "platform/engine/Engine.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"
#include "sim/MatchSimulation.h"
#include "sim/MenuShopper.h"

namespace pinehunt {
namespace {

// EndMatch brings the phones back to the menu with their coins untouched; the purchase is made on
// the way into the next match, by NextMatch.
TEST(SimulationMatches, PhonesBuyInTheMenuBetweenMatchesAndStartTheNextWithIt) {
    SimulationOptions options;
    options.players = 2;
    options.minutes = 1;
    options.seed = 3;
    MatchSimulation match(options);
    ASSERT_TRUE(match.Start()) << match.error();
    match.Run();
    const SimulationSummary first = match.EndMatch();
    EXPECT_EQ(first.matches, 1);
    std::vector<int> coinsBefore;
    for (size_t i = 0; i < match.size(); ++i) {
        DeviceScope scope(match.device(i));
        // The balance has to be read here, after EndMatch and before NextMatch, or the price would
        // already be gone from it. The scope makes Constants read this phone's store.
        coinsBefore.push_back(Constants::Coins());
        EXPECT_EQ(match.device(i).scenes().activeScene().name, "Menu");
    }
    ASSERT_TRUE(match.NextMatch()) << match.error();
    match.Run();
    const SimulationSummary second = match.Finish();
    // The count runs on over the whole simulation, while the coin figures checked below belong to
    // the second match.
    EXPECT_EQ(second.matches, 2);
    ASSERT_EQ(second.devices.size(), 2u);
    for (size_t i = 0; i < second.devices.size(); ++i) {
        const DeviceSummary& d = second.devices[i];
        SCOPED_TRACE(d.device);
        // 10000 coins at the start buy the cheapest weapon (1500) after the first match.
        ASSERT_EQ(d.purchases.size(), 1u);
        // One menu visit makes one purchase, so a phone that could afford more still shows a
        // single line.
        EXPECT_EQ(d.purchases[0], "after match 1: weapon HunterRifle for 1500");
        // The second match starts from the balance after shopping: a phone with 10200 coins in the
        // menu would start it with 8700.
        EXPECT_EQ(d.coinsAtStart, coinsBefore[i] - 1500);
        DeviceScope scope(match.device(i));
        EXPECT_TRUE(Constants::IsWeaponPurchased(1));
        EXPECT_EQ(Constants::CurrentWeaponEquipped(), 1) << "the match carried the new weapon";
    }
    EXPECT_NE(second.ToJson().find("\"purchases\""), std::string::npos);
    const std::vector<std::string> lines = second.PurchaseLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("phone1"), std::string::npos);
}

TEST(SimulationMatches, TheMenuAfterTheSecondMatchStillWorks) {
    SimulationOptions options;
    options.players = 1;
    options.singlePlayer = true;
    options.minutes = 0.5;
    options.seed = 5;
    MatchSimulation match(options);
    ASSERT_TRUE(match.Start()) << match.error();
    match.Run();
    match.EndMatch();
    ASSERT_TRUE(match.NextMatch()) << match.error();
    match.Run();
    // This menu is the one loaded after two matches, so the managers fetched below must belong to
    // it and not to a menu that is gone.
    match.EndMatch();
    DeviceScope scope(match.device(0));
    WeaponManager* weapons = WeaponManager::instance();
    ASSERT_NE(weapons, nullptr);
    // An instance already marked for destruction would be left over from an earlier scene.
    ASSERT_FALSE(weapons->destroyRequested());
    LoadoutPanels panels;
    panels.weapons = weapons;
    panels.characters = CharacterManager::instance();
    panels.camos = weapons->camoManager.get();
    ASSERT_NE(panels.characters, nullptr);
    ASSERT_NE(panels.camos, nullptr);
    EXPECT_EQ(panels.camos->camos[1].itemPrice, 1500) << "this menu's strip is filled";
    const int coins = Constants::Coins();
    // No third match follows, so the test does the shopping itself on this menu's panels.
    const std::optional<std::string> bought = ShopInMenu(panels);
    ASSERT_TRUE(bought);
    // Only a drop is checked: which item is bought, and its price, depends on what the phone has
    // earned and bought so far.
    EXPECT_LT(Constants::Coins(), coins);
}

}  // namespace
}  // namespace pinehunt

// The match shop's field items: prices against the balance, limits, goggles, messages,
// tabs and the panel's open flag.

#include <gtest/gtest.h>

#include "match/Shop_TestSupport.h"
#include "support/TestNames.h"

namespace pinehunt::testing {
namespace {

// Drives the match shop through its buttons and checks the message box, the coin balance and what
// the hunter then carries. Three parameterised tests run over a table of items; the tests after
// them cover single rules such as limits, bad prices, stored goggles, message timing, tabs, the
// open flag and the rewarded ad. Each test builds its own ShopWorld, so no purchase carries over
// to the next. The item tests follow one order: open the shop, set the balance, switch to the
// tools tab, press the buy button. An item without a carried counter is checked through the
// goggles button on the HUD instead.
struct ItemCase {
    const char* name;
    const char* button;
    int32_t GameManager::*carried;  // null: the goggles
};

// Has to stay in the namespace of ItemCase, or GoogleTest's lookup would miss it.
void PrintTo(const ItemCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameterised tests expect a price of 20 for every row, so an item with another price needs
// a test of its own.
const ItemCase kItems[] = {
    {"HungerItem", ShopObjects::kBuyHungerItem, &GameManager::hungerItemInHand},
    {"ThirstItem", ShopObjects::kBuyThirstItem, &GameManager::thirstItemInHand},
    {"Trap", ShopObjects::kBuyTrap, &GameManager::trapInHand},
    {"MeatBait", ShopObjects::kBuyMeatBait, &GameManager::baitInHand},
    {"Medkit", ShopObjects::kBuyMedkit, &GameManager::healthkitInHand},
    {"Goggles", ShopObjects::kBuyGoggles, nullptr},
};

// Goggles have no count to read, so their button on the HUD stands for having them in this match.
bool GogglesShown(ShopWorld& world) {
    return HudWidgets::IsVisible(world.hud(0)->goggleButtton);
}

class ShopItem : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ShopItem, WithNoCoinsSaysNoCoinsAndGivesNothing) {
    const ItemCase& c = GetParam();
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(0);
    // Opening the shop shows the weapons page, so the tools page has to be brought up before an
    // item on it is pressed.
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(c.button));
    EXPECT_EQ(world.Message(shop), "NO COINS!");
    EXPECT_EQ(world.Coins(), 0);
    if (c.carried != nullptr)
        EXPECT_EQ(world.manager(0)->*c.carried, 0);
    else
        EXPECT_FALSE(GogglesShown(world));
}

// A balance above zero but below the price shows that the shop compares the two and doesn't just
// look for an empty purse. The 15 coins must stay, neither spent in part nor taken to -5.
TEST_P(ShopItem, FifteenCoinsAgainstTwentyAreRefusedAndKept) {
    const ItemCase& c = GetParam();
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(15);
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(c.button));
    EXPECT_EQ(world.Message(shop), "NO COINS!");
    EXPECT_EQ(world.Coins(), 15);
    if (c.carried != nullptr)
        EXPECT_EQ(world.manager(0)->*c.carried, 0);
    else
        EXPECT_FALSE(GogglesShown(world));
}

// 100 - 20 = 80 proves a single charge; a second one would leave 60.
TEST_P(ShopItem, ABuyTakesThePriceOnceAndGivesOne) {
    const ItemCase& c = GetParam();
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(100);
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(c.button));
    EXPECT_EQ(world.Message(shop), "Purchased!");
    EXPECT_EQ(world.Coins(), 80);
    if (c.carried != nullptr)
        EXPECT_EQ(world.manager(0)->*c.carried, 1);
    else
        EXPECT_TRUE(GogglesShown(world));
}

// Six rows by three tests give 18 tests, each named after its row.
INSTANTIATE_TEST_SUITE_P(Tools, ShopItem, ::testing::ValuesIn(kItems), NameBy(&ItemCase::name));

TEST(Shop, TheCountersShowCarriedOverMaximumAndFollowAPurchase) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(100);
    // Read before any purchase, so opening the shop must itself fill in the counters. The HUD's
    // own text, checked at the end, has the bare number without the maximum.
    EXPECT_EQ(shop.trapCount->text, "0/3");
    EXPECT_EQ(shop.medkitCount->text, "0/5");
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(ShopObjects::kBuyTrap));
    EXPECT_EQ(shop.trapCount->text, "1/3");
    EXPECT_EQ(world.hud(0)->trapsInHandText->text, "1");
}

TEST(Shop, AtTheMaximumOfTrapsAnotherIsRefusedAndNothingIsCharged) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(100);
    GameManager& m = *world.manager(0);
    // Filled directly instead of by purchases, which leaves the 100 coins untouched. The price is
    // therefore covered, and the limit is the one reason left to refuse.
    m.trapInHand = m.maxTraps;
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(ShopObjects::kBuyTrap));
    EXPECT_EQ(world.Message(shop), "Can't Buy More!");
    EXPECT_EQ(world.Coins(), 100);
    EXPECT_EQ(m.trapInHand, m.maxTraps);
}

TEST(Shop, TheCoinsGoOutThroughTheLedgerAsAShopPurchase) {
    ShopWorld world;
    world.OpenShop();
    world.SetCoins(100);
    // Declared after the world and so destroyed before it, which is why the listener is
    // unsubscribed inside the test: the ledger must not keep a reference to a dead object.
    struct Entries : CoinListener {
        std::vector<CoinChange> seen;
        void OnCoinsChanged(const CoinChange& c) override { seen.push_back(c); }
    } entries;
    Object owner;
    // Subscribing after SetCoins keeps the setup of the balance out of the record, so the single
    // entry expected below can come from the purchase alone.
    world.On(0, [&](NetworkClient&) { CoinLedger::Subscribe(entries, owner); });
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(ShopObjects::kBuyMedkit));
    world.On(0, [&](NetworkClient&) { CoinLedger::Unsubscribe(owner); });
    ASSERT_EQ(entries.seen.size(), 1u);
    // Ledger amounts are signed, and a purchase is negative.
    EXPECT_EQ(entries.seen[0].amount, -20);
    EXPECT_EQ(entries.seen[0].reason, CoinReason::Shop);
    EXPECT_EQ(world.hud(0)->CoinsText->text, "80");
}

TEST(Shop, ANegativePriceSellsNothingAndChargesNothing) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(100);
    // A plain comparison would let this through, as 100 is more than -50, and subtracting it would
    // raise the balance to 150. The shop must refuse the sale and log an error.
    shop.medkitPrice = -50;
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(ShopObjects::kBuyMedkit));
    EXPECT_EQ(world.Coins(), 100);
    EXPECT_EQ(world.manager(0)->healthkitInHand, 0);
    EXPECT_TRUE(world.device(0).log().Contains("price of -50", LogLevel::Error));
}

// --- Goggles ------------------------------------------------------------------------------

TEST(ShopGoggles, AlreadyShownInThisMatchSaysAlreadyBoughtAndChargesNothing) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(100);
    // Shows the goggles without a purchase, so the refusal rests on their being shown in this
    // match and not on the stored flag having been set by the shop.
    world.On(0, [&](NetworkClient&) { world.manager(0)->PickupGoggle(); });
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(ShopObjects::kBuyGoggles));
    EXPECT_EQ(world.Message(shop), "Already Bought!");
    EXPECT_EQ(world.Coins(), 100);
}

TEST(ShopGoggles, BoughtOnThisPhoneBeforeTheyComeAgainWithoutCharge) {
    ShopWorld world;
    // Stored before the shop opens, because the purchased mark is checked right after opening,
    // with no button pressed.
    world.On(0, [](NetworkClient&) { Constants::NightVisionGogglesPurchased(true); });
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(0);
    EXPECT_TRUE(HudWidgets::IsVisible(shop.nightVisionGogglesPurchasedImg));
    // Owning the goggles doesn't show them in a new match; the press below does that. With a
    // balance of 0, a charge would be refused, so getting them proves that none was tried.
    ASSERT_FALSE(GogglesShown(world));
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(ShopObjects::kBuyGoggles));
    EXPECT_TRUE(GogglesShown(world));
    EXPECT_EQ(world.Message(shop), "Already Bought!");
    EXPECT_EQ(world.Coins(), 0);
}

TEST(ShopGoggles, AFirstPurchaseIsStoredAndMarked) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(30);
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(ShopObjects::kBuyGoggles));
    EXPECT_TRUE(
        world.On(0, [](NetworkClient&) { return Constants::NightVisionGogglesPurchased(); }));
    EXPECT_TRUE(HudWidgets::IsVisible(shop.nightVisionGogglesPurchasedImg));
    EXPECT_EQ(world.Coins(), 10);
    // The box still shows "Purchased!" and would drop a new message, so it is cleared before the
    // second press.
    world.ClearMessage();
    ASSERT_TRUE(world.Press(ShopObjects::kBuyGoggles));
    // The 10 coins left are below the price of 20, so this message also shows that ownership is
    // checked before the balance.
    EXPECT_EQ(world.Message(shop), "Already Bought!");
    EXPECT_EQ(world.Coins(), 10);
}

// --- Messages, tabs, the open flag --------------------------------------------------------

TEST(ShopMessages, AMessageWhileTheBoxShowsIsDroppedAndTheBoxHidesItself) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(100);
    ASSERT_TRUE(world.Press(ShopObjects::kToolsTab));
    ASSERT_TRUE(world.Press(ShopObjects::kBuyTrap));
    // Makes the second press fail for lack of coins. Its message would differ from the one
    // showing, so the unchanged text proves that it was dropped and not queued.
    world.SetCoins(0);
    ASSERT_TRUE(world.Press(ShopObjects::kBuyTrap));
    EXPECT_EQ(world.Message(shop), "Purchased!");
    // Long enough for the box to hide itself. The next press then shows its message, so a dropped
    // one doesn't block those that follow.
    world.Advance(1.6);
    EXPECT_EQ(world.Message(shop), "");
    ASSERT_TRUE(world.Press(ShopObjects::kBuyTrap));
    EXPECT_EQ(world.Message(shop), "NO COINS!");
}

// Reads the look's own active flag, whatever its parents' state. A child that doesn't exist counts
// as not shown.
bool LookShown(const Ref<GameObject>& tab, const char* look) {
    Transform* t = tab->transform().Find(look);
    return t != nullptr && t->gameObject().activeSelf();
}

TEST(ShopTabs, ATabShowsItsPageAndLookAndAnUnknownTabHidesAll) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    EXPECT_TRUE(HudWidgets::IsVisible(shop.weaponsPanel));  // opening shows tab 0
    world.On(0, [&](NetworkClient&) { shop.OpenShopPanel(ShopHandler::Tools); });
    EXPECT_FALSE(HudWidgets::IsVisible(shop.weaponsPanel));
    EXPECT_TRUE(HudWidgets::IsVisible(shop.toolsPanel));
    EXPECT_FALSE(HudWidgets::IsVisible(shop.storePanel));
    EXPECT_TRUE(LookShown(shop.toolsCategoryBtn, "enabled"));
    EXPECT_FALSE(LookShown(shop.toolsCategoryBtn, "disabled"));
    EXPECT_TRUE(LookShown(shop.weaponCategoryBtn, "disabled"));
    EXPECT_TRUE(LookShown(shop.storeCategoryBtn, "disabled"));
    // One past the last tab. Besides hiding the three pages, it must turn off both looks of each
    // tab button, so none is left in its "disabled" look either.
    world.On(0, [&](NetworkClient&) { shop.OpenShopPanel(3); });
    for (const Ref<GameObject>* page : {&shop.weaponsPanel, &shop.toolsPanel, &shop.storePanel})
        EXPECT_FALSE(HudWidgets::IsVisible(*page));
    for (const Ref<GameObject>* tab :
         {&shop.weaponCategoryBtn, &shop.toolsCategoryBtn, &shop.storeCategoryBtn}) {
        EXPECT_FALSE(LookShown(*tab, "enabled"));
        EXPECT_FALSE(LookShown(*tab, "disabled"));
    }
}

TEST(ShopPanel, OpenWhileShownClosedWhenHiddenAndWhenTheSceneGoes) {
    ShopWorld world;
    auto open = [&] {
        return world.On(0, [](NetworkClient&) { return ShopHandler::isShopOpen(); });
    };
    EXPECT_FALSE(open());
    world.OpenShop();
    EXPECT_TRUE(open());
    ASSERT_TRUE(world.Press(ShopObjects::kClose));
    EXPECT_FALSE(open());
    // Opened again so that the scene change meets an open shop; the flag must clear without the
    // close button.
    world.OpenShop();
    EXPECT_TRUE(open());
    world.device(0).scenes().LoadScene("Menu");
    world.Advance(0.1);
    EXPECT_FALSE(open());
    EXPECT_EQ(world.On(0, [](NetworkClient&) { return ShopHandler::instance(); }), nullptr);
}

TEST(ShopPanel, TheShopStoresTheNumberOfItsWeaponEntries) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    // The count is compared with the authored content as well as with the stored value, so an
    // entry lost while the shop is set up would show.
    EXPECT_EQ(shop.weapons.size(), SharedShopContent().weapons.size());
    EXPECT_EQ(world.On(0, [](NetworkClient&) { return Constants::WeaponCount(); }),
              static_cast<int>(shop.weapons.size()));
}

// --- Free coins ---------------------------------------------------------------------------

TEST(ShopFreeCoins, TheAdIsAskedForAndItsRewardGrants2000OnceWithTheCoinTexts) {
    ShopWorld world;
    world.OpenShop();
    world.SetCoins(100);
    ProviderRecorder& ads = world.providers(0);
    // The recorder stands in for the ad provider: it notes the request but pays nothing, which is
    // why the balance is still 100 after the press.
    ads.rewardedReady = true;
    ASSERT_TRUE(world.Press(ShopObjects::kStoreTab));
    ASSERT_TRUE(world.Press(ShopObjects::kFreeCoins));
    ASSERT_EQ(ads.rewardedAds.size(), 1u);
    EXPECT_EQ(ads.rewardedAds[0], (std::pair<std::string, int>("FreeCoins", 0)));
    EXPECT_EQ(world.Coins(), 100);  // nothing before the ad's reward
    // Plays the provider's part and reports the reward with the same name and number as the
    // request. 100 + 2000 = 2100, and both the HUD's and the shop's coin texts must follow.
    world.On(0, [](NetworkClient&) { Constants::RewardedAd("FreeCoins", 0); });
    EXPECT_EQ(world.Coins(), 2100);
    EXPECT_EQ(world.hud(0)->CoinsText->text, "2100");
    EXPECT_EQ(world.hud(0)->shopCoinsText->text, "2100");
}

}  // namespace
}  // namespace pinehunt::testing

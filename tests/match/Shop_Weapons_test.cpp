// The match shop's weapons tab: buying and equipping weapons, the swap panel, ammunition,
// the profile number beside the slot, and purchases during the tutorial hunt.

#include <gtest/gtest.h>

#include "match/Shop_TestSupport.h"

namespace pinehunt::testing {
namespace {

// These tests buy through the buttons of a weapon entry and then compare four separate records:
// the coin balance, the owned flag in the profile, the entry's own purchased flag and the weapons
// carried in the match. A purchase can change some of these and leave others alone, as with a full
// pair of weapons or during the tutorial hunt. Profile flags that an entry must show are set
// before the shop is opened, and coins are set after it.
constexpr int kRifleSlot = 1;  // the equipped weapon of a new profile
constexpr int kScoutSlot = 2;
constexpr int kMarshSlot = 13;  // menu weapon 0

// A missing weapon set reads as not carried. The slot is used directly as an index, so it must be
// one that the set has.
bool Carried(ShopWorld& world, int slot) {
    WeaponSet* set = world.weapons(0);
    return set != nullptr && set->weaponOrder[static_cast<size_t>(slot)]->haveWeapon;
}

// Takes the profile number, which can differ from the slot: slot 13 is stored as number 0.
bool Owned(ShopWorld& world, int menuNumber) {
    return world.On(0, [&](NetworkClient&) { return Constants::IsWeaponPurchased(menuNumber); });
}

// Looks the price up in the shared shop content, so the expected balances follow a price change
// there.
int PriceOf(int slot) {
    for (const ShopWeaponEntry& e : SharedShopContent().weapons) {
        if (e.slot == slot) return e.price;
    }
    // ADD_FAILURE marks the test as failed without returning, which a function with a result
    // needs, since the fatal assertions only work in void functions.
    ADD_FAILURE() << "no shop entry for slot " << slot;
    return 0;
}

TEST(ShopWeapons, BuyingWithTwoCarriedOpensTheSwapPanelAndTheSwapReplacesTheWeapon) {
    ShopWorld world;
    ASSERT_TRUE(Carried(world, 0));
    ASSERT_TRUE(Carried(world, kRifleSlot));
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(10000);
    ASSERT_TRUE(world.PressInEntry(kScoutSlot, ShopObjects::kBuyWeapon));
    // The coins are taken at the purchase, before the player has chosen a weapon to give up.
    EXPECT_EQ(world.Coins(), 10000 - PriceOf(kScoutSlot));
    EXPECT_EQ(world.Message(shop), "Purchased!");
    EXPECT_TRUE(Owned(world, kScoutSlot));
    // Two were carried (the hands and the rifle): the swap panel asks which one to give up.
    ASSERT_TRUE(HudWidgets::IsVisible(shop.swapPanel));
    EXPECT_EQ(shop.toEquipWeaponIndex, kScoutSlot);
    EXPECT_TRUE(HudWidgets::IsVisible(shop.weaponsInHand[kScoutSlot]));
    EXPECT_TRUE(HudWidgets::IsVisible(shop.currentWeaponPicture[kRifleSlot]));
    EXPECT_FALSE(HudWidgets::IsVisible(shop.currentWeaponPicture[kScoutSlot]));
    // At this point the scout is paid for and owned but not carried; the swap below is what puts
    // it in the weapon set.
    EXPECT_FALSE(Carried(world, kScoutSlot));

    // The number in the button's name is the slot to give up, here 1 for the rifle, not the slot
    // of the weapon coming in.
    ASSERT_TRUE(world.Press(ShopObjects::kSwapSlot + std::to_string(kRifleSlot)));
    EXPECT_FALSE(Carried(world, kRifleSlot));
    EXPECT_TRUE(Carried(world, kScoutSlot));
    EXPECT_EQ(world.InHand(0), kScoutSlot);
    EXPECT_FALSE(HudWidgets::IsVisible(shop.swapPanel));
    EXPECT_TRUE(HudWidgets::IsVisible(world.Entry(kScoutSlot)->equippedImage));
    EXPECT_FALSE(world.Entry(kScoutSlot)->equipButton->interactable);
}

TEST(ShopWeapons, WithRoomLeftTheBoughtWeaponIsTakenAtOnce) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(10000);
    // Dropping the hands leaves only the rifle, one below the two carried weapons that would open
    // the swap panel.
    world.On(0, [&](NetworkClient&) { world.weapons(0)->ReleaseWeapon(0); });
    ASSERT_TRUE(world.PressInEntry(kScoutSlot, ShopObjects::kBuyWeapon));
    EXPECT_FALSE(HudWidgets::IsVisible(shop.swapPanel));
    EXPECT_TRUE(Carried(world, kScoutSlot));
    EXPECT_EQ(world.InHand(0), kScoutSlot);
}

TEST(ShopWeapons, TooFewCoinsAreRefusedWithTheirOwnMessages) {
    ShopWorld world;
    ShopHandler& shop = world.OpenShop();
    world.SetCoins(0);
    ASSERT_TRUE(world.PressInEntry(kScoutSlot, ShopObjects::kBuyWeapon));
    EXPECT_EQ(world.Message(shop), "NO COINS!");
    // The first message has to hide before the second can show, otherwise the next check would not
    // see the new text.
    world.ClearMessage();
    // The two refusals differ by balance: 0 coins gives one message, and a positive amount below
    // the price gives the other.
    world.SetCoins(100);
    ASSERT_TRUE(world.PressInEntry(kScoutSlot, ShopObjects::kBuyWeapon));
    EXPECT_EQ(world.Message(shop), "Not Enough Coins!");
    EXPECT_EQ(world.Coins(), 100);
    EXPECT_FALSE(Owned(world, kScoutSlot));
    EXPECT_FALSE(world.Entry(kScoutSlot)->isPurchased);
}

TEST(ShopWeapons, TheOwnedFlagIsStoredUnderTheProfileNumberNotTheSlot) {
    ShopWorld world;
    world.OpenShop();
    world.SetCoins(100000);
    // The slot is 13 but the profile number is 0, so a flag stored under the slot would fail both
    // checks that follow.
    ASSERT_TRUE(world.PressInEntry(kMarshSlot, ShopObjects::kBuyWeapon));
    EXPECT_TRUE(Owned(world, 0));
    EXPECT_FALSE(Owned(world, kMarshSlot));
}

TEST(ShopWeapons, ABuyDuringTheTutorialHuntIsForThisMatchOnly) {
    ShopWorld world;
    // Both flags are needed for this case: the tutorial hunt is being played and the gameplay
    // tutorial is not yet complete.
    world.On(0, [](NetworkClient&) {
        Constants::PlayTutorialHuntOnline(true);
        Constants::IsGameplayTutorialComplete(false);
    });
    world.OpenShop();
    world.SetCoins(10000);
    ASSERT_TRUE(world.PressInEntry(kScoutSlot, ShopObjects::kBuyWeapon));
    // The entry counts as bought for this match and the coins are spent, while the profile keeps
    // no trace of the weapon.
    EXPECT_TRUE(world.Entry(kScoutSlot)->isPurchased);
    EXPECT_FALSE(Owned(world, kScoutSlot));
    EXPECT_EQ(world.Coins(), 10000 - PriceOf(kScoutSlot));
}

TEST(ShopWeapons, AnEntryWhoseSlotIsMissingChargesNothing) {
    ShopWorld world;
    world.OpenShop();
    world.SetCoins(10000);
    ShopWeapon* entry = world.Entry(kScoutSlot);
    // Only the entry's index is changed, not its object name, so the button is still found under
    // the scout's slot.
    entry->weaponIndex = 99;
    // Fixing the profile number makes the last ownership check look at the very flag that a
    // wrongly completed purchase would set.
    entry->menuNumber = kScoutSlot;
    ASSERT_TRUE(world.PressInEntry(kScoutSlot, ShopObjects::kBuyWeapon));
    EXPECT_EQ(world.Coins(), 10000);
    EXPECT_FALSE(entry->isPurchased);
    EXPECT_FALSE(Owned(world, kScoutSlot));
    EXPECT_TRUE(world.device(0).log().Contains("slot 99", LogLevel::Error));
}

TEST(ShopAmmo, APackAddsItsCartridgesForItsPriceAndShowsThem) {
    ShopWorld world;
    world.On(0, [](NetworkClient&) { Constants::SetWeaponPurchaseStatus(kRifleSlot, 1); });
    ShopHandler& shop = world.OpenShop();
    ShopWeapon& entry = *world.Entry(kRifleSlot);
    // Confirms that the entry picked up the profile flag; without it there would be no ammunition
    // button to press.
    ASSERT_TRUE(HudWidgets::IsVisible(entry.purchasedImage));
    world.SetCoins(1000);
    Weapon& rifle = *world.weapons(0)->weaponOrder[kRifleSlot];
    // The starting count is read, not assumed, so the checks hold whatever number of cartridges
    // the rifle begins with.
    const int before = rifle.ammo;
    ASSERT_TRUE(world.PressInEntry(kRifleSlot, ShopObjects::kBuyAmmo));
    EXPECT_EQ(rifle.ammo, before + entry.ammoToAdd);
    EXPECT_EQ(entry.ammoText->text, std::to_string(before + entry.ammoToAdd));
    EXPECT_EQ(world.Coins(), 1000 - entry.ammoPrice);
    EXPECT_EQ(world.Message(shop), "Ammo added");
    world.ClearMessage();
    // One coin short of the pack's price: the message changes, and both the cartridges and the
    // balance must stay as they are.
    world.SetCoins(entry.ammoPrice - 1);
    ASSERT_TRUE(world.PressInEntry(kRifleSlot, ShopObjects::kBuyAmmo));
    EXPECT_EQ(world.Message(shop), "Not Enough Coins!");
    EXPECT_EQ(rifle.ammo, before + entry.ammoToAdd);
    EXPECT_EQ(world.Coins(), entry.ammoPrice - 1);
}

TEST(ShopAmmo, TheAmmunitionButtonShowsOnlyForAnOwnedWeapon) {
    ShopWorld world;
    world.OpenShop();
    EXPECT_FALSE(world.Entry(kScoutSlot)->buyAmmoButton->gameObject().activeSelf());
    // The press has to fail as well, since a hidden button must not sell ammunition for a weapon
    // that is not owned.
    EXPECT_FALSE(world.PressInEntry(kScoutSlot, ShopObjects::kBuyAmmo));
}

}  // namespace
}  // namespace pinehunt::testing

namespace pinehunt::testing {
namespace {

TEST(ShopWeapons, EquippingACarriedWeaponTakesItInHandWithoutASwap) {
    ShopWorld world;
    world.On(0, [](NetworkClient&) { Constants::SetWeaponPurchaseStatus(1, 1); });
    ShopHandler& shop = world.OpenShop();
    // Slot 0 is taken in hand first, so that finding slot 1 in hand at the end can only come from
    // the equip call.
    world.On(0, [&](NetworkClient&) { world.weapons(0)->SelectWeapon(0); });
    world.On(0, [&](NetworkClient&) { world.Entry(1)->EquipWeapon(); });
    EXPECT_FALSE(HudWidgets::IsVisible(shop.swapPanel));
    EXPECT_EQ(world.InHand(0), 1);
}

}  // namespace
}  // namespace pinehunt::testing

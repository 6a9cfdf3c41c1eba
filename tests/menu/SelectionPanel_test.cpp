// The character and weapon tabs of the selection panel: first start, previews, purchases,
// rewarded unlocks, stored numbers from an older store, and a menu built again.

#include "LoadoutTestSupport.h"
#include "profile/StoredKeys.h"

namespace pinehunt::testing {
namespace {

// Content numbers the tests rely on (data/characters.json, data/menuweapons.json).
constexpr int kDefaultCharacter = 9;
constexpr int kCoinCharacter = 2;        // 4000 coins
constexpr int kRewardOnlyCharacter = 4;  // rewarded unlock, no coin price
constexpr int kDefaultWeapon = 6;        // owned from the start, match slot 6
constexpr int kCoinWeapon = 2;           // 2500 coins, match slot 2
constexpr int kRewardWeapon = 3;         // 3000 coins or a rewarded unlock
constexpr int kMinigun = 9;              // 20000 coins

// Opens the menu on an untouched store, so everything checked here comes from the defaults and not
// from an earlier choice.
TEST_F(LoadoutMenu, FirstStartPreviewsCharacterNineAndWeaponSixAndOwnsTheDefaults) {
    OpenMenu();
    EXPECT_EQ(CharacterManager::currentlySelectedCharacter(), kDefaultCharacter);
    EXPECT_EQ(WeaponManager::currentlySelectedWeapon(), kDefaultWeapon);
    EXPECT_TRUE(Constants::IsCharacterPurchased(kDefaultCharacter));
    EXPECT_TRUE(Constants::IsWeaponPurchased(kDefaultWeapon));
    EXPECT_FALSE(Constants::IsWeaponPurchased(kCoinWeapon));
    EXPECT_TRUE(Visible(panels.characters->characters[kDefaultCharacter].model));
    EXPECT_TRUE(Visible(panels.guns->gunModels[kDefaultWeapon]));
    // This is a match slot, while kDefaultWeapon is a menu number. The two agree for weapon 6, but
    // they are different numberings and should not be swapped in a test.
    EXPECT_EQ(Constants::CurrentWeaponEquipped(), 6) << "the owned weapon 6 is equipped";
    EXPECT_EQ(Constants::CharacterEquipped(), kDefaultCharacter);
    EXPECT_TRUE(StartShown());
    EXPECT_TRUE(Visible(panels.characters->characters[kDefaultCharacter].unlockedImage));
    EXPECT_FALSE(Visible(panels.characters->characters[kCoinCharacter].unlockedImage));
}

// The menu is deliberately not opened: opening it equips weapon 6, and the answer would then be 6
// instead of the fallback 1.
TEST_F(LoadoutMenu, BeforeAnyWeaponIsEquippedTheMatchSlotIsOne) {
    EXPECT_EQ(Constants::CurrentWeaponEquipped(), 1);
}

TEST_F(LoadoutMenu, ALockedPreviewHidesStartAndAnOwnedOneShowsAndEquipsIt) {
    OpenMenu();
    panels.weapons->PreviewWeapon(kCoinWeapon);
    EXPECT_FALSE(StartShown());
    EXPECT_TRUE(Visible(panels.weapons->buyButton));
    EXPECT_EQ(panels.weapons->coinPriceText->text, "2500");
    // Two numbers are stored: the weapon on show and the weapon equipped. A locked preview moves
    // the first to 2 and leaves the second at 6.
    EXPECT_EQ(ProfileKeys::PreviewedWeapon.Read(), kCoinWeapon);
    EXPECT_EQ(ProfileKeys::CurrentWeapon.Read(), kDefaultWeapon) << "nothing equipped";
    panels.weapons->PreviewWeapon(kDefaultWeapon);
    EXPECT_TRUE(StartShown());
    EXPECT_FALSE(Visible(panels.weapons->buyButton));
    EXPECT_TRUE(Visible(panels.weapons->weapons[kDefaultWeapon].equippedDot));

    // Both tabs share one Start button, so a locked character hides it even though the weapon on
    // show is owned.
    panels.characters->PreviewCharacter(kCoinCharacter);
    EXPECT_FALSE(StartShown());
    EXPECT_TRUE(Visible(panels.characters->buyButton));
    EXPECT_EQ(Constants::CharacterEquipped(), kDefaultCharacter);
    panels.characters->PreviewCharacter(kDefaultCharacter);
    EXPECT_TRUE(StartShown());
}

TEST_F(LoadoutMenu, PreviewingTheSelectedLockedWeaponAgainChangesNothing) {
    OpenMenu();
    panels.weapons->PreviewWeapon(kCoinWeapon);
    // Hiding the button by hand leaves a mark: if the second preview redrew the tab, the button
    // would come back and the check below would fail.
    panels.weapons->buyButton->SetActive(false);  // whatever the player sees stays as it is
    const size_t clicks = menu->sounds.size();
    panels.weapons->PreviewWeapon(kCoinWeapon);
    EXPECT_FALSE(Visible(panels.weapons->buyButton));
    EXPECT_FALSE(StartShown());
    EXPECT_EQ(menu->sounds.size(), clicks + 1) << "only the click";
    EXPECT_EQ(Constants::CurrentWeaponEquipped(), 6);
}

TEST_F(LoadoutMenu, BuyingAWeaponPaysOwnsAndEquipsIt) {
    Constants::Coins(3000);
    OpenMenu();
    panels.weapons->PreviewWeapon(kCoinWeapon);
    panels.weapons->BuyWeaponCoins();
    // 3000 minus the price of 2500 leaves 500, so the weapon was paid for exactly once.
    EXPECT_EQ(Constants::Coins(), 500);
    EXPECT_TRUE(Constants::IsWeaponPurchased(kCoinWeapon));
    EXPECT_EQ(Constants::CurrentWeaponEquipped(), 2);
    EXPECT_EQ(ProfileKeys::CurrentWeapon.Read(), kCoinWeapon);
    EXPECT_TRUE(StartShown());
    // The menu is told once to refresh its coin display, after a purchase that went through.
    EXPECT_EQ(menu->coinRefreshes, 1);
    EXPECT_TRUE(Visible(panels.weapons->camoScroller));
}

// One attempt to buy without enough money. The flag picks the weapon or the character tab, entry
// is the number in that tab's list, and coins is the balance before the attempt.
struct TooFewCoinsCase {
    const char* name;
    bool weapon;
    int entry;
    int coins;
};

class TooFewCoins : public LoadoutMenu, public ::testing::WithParamInterface<TooFewCoinsCase> {};

TEST_P(TooFewCoins, ShowTheLowOnCoinsPanelAndChangeNothing) {
    const TooFewCoinsCase& c = GetParam();
    // The balance is stored before the menu is built, so the panels see it from the start.
    Constants::Coins(c.coins);
    OpenMenu();
    if (c.weapon) {
        panels.weapons->PreviewWeapon(c.entry);
        panels.weapons->BuyWeaponCoins();
        EXPECT_FALSE(Constants::IsWeaponPurchased(c.entry));
    } else {
        panels.characters->PreviewCharacter(c.entry);
        panels.characters->BuyCharacterCoins();
        EXPECT_FALSE(Constants::IsCharacterPurchased(c.entry));
    }
    // The panel is asked for exactly once, and the next check makes sure that no part of the
    // balance was taken.
    EXPECT_EQ(menu->lowOnCoins, 1);
    EXPECT_EQ(Constants::Coins(), c.coins);
    // The entry on show is still locked after the refusal, so Start has to stay hidden.
    EXPECT_FALSE(StartShown());
}

// Three rows sit one coin below the price: 3999 of 4000, 2499 of 2500 and 19999 of 20000. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Purchases, TooFewCoins,
    ::testing::Values(TooFewCoinsCase{"CharacterWithNone", false, kCoinCharacter, 0},
                      TooFewCoinsCase{"CharacterOneShort", false, kCoinCharacter, 3999},
                      TooFewCoinsCase{"WeaponOneShort", true, kCoinWeapon, 2499},
                      TooFewCoinsCase{"Minigun", true, kMinigun, 19999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadoutMenu, WhatIsNotForSaleCannotBeBought) {
    OpenMenu();
    const int coins = Constants::Coins();
    // Price -1: not sold for coins (it would have added a coin).
    panels.characters->PreviewCharacter(kRewardOnlyCharacter);
    // A price of -1 needs its own check before the balance is compared: even 0 coins are more than
    // -1, and paying would give 0 - (-1) = 1.
    panels.characters->BuyCharacterCoins();
    EXPECT_FALSE(Constants::IsCharacterPurchased(kRewardOnlyCharacter));
    // Already owned: not paid for twice.
    panels.characters->PreviewCharacter(kDefaultCharacter);
    panels.characters->BuyCharacterCoins();
    panels.weapons->PreviewWeapon(kDefaultWeapon);
    panels.weapons->BuyWeaponCoins();
    EXPECT_EQ(Constants::Coins(), coins);
    // A refusal because something is not for sale must stay apart from one for lack of money: it
    // logs a warning and leaves the low-on-coins panel closed.
    EXPECT_EQ(menu->lowOnCoins, 0);
    EXPECT_TRUE(Warned("not for sale"));
}

// Both tabs use the same reward name, so the event cannot tell what to unlock. That is decided by
// the binding made when an entry with a rewarded unlock is previewed, and a later binding must
// replace the earlier one.
TEST_F(LoadoutMenu, TheAdUnlockBoundOnOneTabThenTheOtherUnlocksOnlyTheLastOffered) {
    OpenMenu();
    panels.weapons->PreviewWeapon(kRewardWeapon);
    EXPECT_TRUE(Visible(panels.weapons->btnRewardedAd));
    panels.panel->ShowRewardAd();
    // Asking for the ad and completing it are separate steps, which lets other tests change the
    // menu in between.
    CompleteRewardedAd("EventReward");
    EXPECT_TRUE(Constants::IsWeaponPurchased(kRewardWeapon));
    EXPECT_EQ(Constants::CurrentWeaponEquipped(), 3);

    panels.panel->OpenSelectionPanel(1);
    // Leaving a tab takes an exit animation. After 0.6 s the character tab is open and the preview
    // is made there.
    device.Advance(0.6);
    panels.characters->PreviewCharacter(kRewardOnlyCharacter);
    EXPECT_TRUE(Visible(panels.characters->btnRewardedAd));
    panels.panel->ShowRewardAd();
    CompleteRewardedAd("EventReward");
    EXPECT_TRUE(Constants::IsCharacterPurchased(kRewardOnlyCharacter));
    EXPECT_EQ(Constants::CharacterEquipped(), kRewardOnlyCharacter);
    // The two requests are identical, which shows that the different unlocks above did not come
    // from the name or the number.
    EXPECT_EQ(menu->rewardedAds,
              (std::vector<std::pair<std::string, int>>{{"EventReward", 0}, {"EventReward", 0}}));
    EXPECT_EQ(menu->analytics,
              (std::vector<std::string>{"rewarded_EventReward", "rewarded_EventReward"}));
    EXPECT_FALSE(Constants::IsWeaponPurchased(8)) << "the other reward weapon stays locked";
}

// The reward must remember the weapon it was offered for. Reading the current selection when the
// ad ends would hand out weapon 2, which is sold for coins.
TEST_F(LoadoutMenu, TheAdUnlockIsForTheWeaponOnShowWhenItWasOffered) {
    OpenMenu();
    panels.weapons->PreviewWeapon(kRewardWeapon);
    panels.panel->ShowRewardAd();
    panels.weapons->PreviewWeapon(kCoinWeapon);  // sold for coins only: no new binding
    CompleteRewardedAd("EventReward");
    EXPECT_TRUE(Constants::IsWeaponPurchased(kRewardWeapon));
    EXPECT_FALSE(Constants::IsWeaponPurchased(kCoinWeapon));
    // The late reward does not move the selection either. Equipping depends on the unlocked weapon
    // being on show, as it was in the test before this one.
    EXPECT_EQ(WeaponManager::currentlySelectedWeapon(), kCoinWeapon);
    EXPECT_EQ(ProfileKeys::CurrentWeapon.Read(), kDefaultWeapon)
        << "the unlocked weapon is not on show, so the equipped one stays";
}

TEST_F(LoadoutMenu, AnAdWatchedAfterTheMenuWasLeftStillUnlocks) {
    OpenMenu();
    panels.characters->PreviewCharacter(kRewardOnlyCharacter);
    panels.panel->ShowRewardAd();
    // An empty scene replaces the menu. The frame carries out the load, and the null instance
    // proves that the tab components are gone before the reward arrives.
    device->scenes().Register("Elsewhere", 2, [](World&) {});
    device->scenes().LoadScene("Elsewhere");
    device.Frame();
    ASSERT_EQ(CharacterManager::instance(), nullptr);
    // With no tab left to update, the reward can still be written to the profile, so the bound
    // action must not rely on the panel that created it.
    CompleteRewardedAd("EventReward");
    EXPECT_TRUE(Constants::IsCharacterPurchased(kRewardOnlyCharacter));
}

// Numbers as a store might hold them when its lists were different. They are written as they
// stand, without passing through the panels.
struct StoredNumberCase {
    const char* name;
    int characterEquipped;
    int currentWeapon;
    int previewedWeapon;
};

class StoredNumbers : public LoadoutMenu, public ::testing::WithParamInterface<StoredNumberCase> {};

TEST_P(StoredNumbers, OutOfTheListFallBackToTheFirstOwnedEntryWithAWarning) {
    const StoredNumberCase& c = GetParam();
    // All four values have to be in the store before OpenMenu, which is where they are read and
    // corrected.
    Constants::CharacterEquipped(c.characterEquipped);
    ProfileKeys::CurrentWeapon.Write(c.currentWeapon);
    ProfileKeys::PreviewedWeapon.Write(c.previewedWeapon);
    ProfileKeys::PreviewedCharacter.Write(c.characterEquipped);
    OpenMenu();
    // In a fresh profile the owned entries are character 9 and weapon 6, so those are what the
    // fallback finds.
    EXPECT_EQ(CharacterManager::currentlySelectedCharacter(), kDefaultCharacter);
    EXPECT_EQ(WeaponManager::currentlySelectedWeapon(), kDefaultWeapon);
    EXPECT_TRUE(StartShown());
    EXPECT_TRUE(Warned("names no"));
    // The tabs keep working.
    panels.panel->OpenSelectionPanel(2);
    device.Advance(0.6);
    EXPECT_EQ(panels.panel->lastSelectedPanel, 2);
    EXPECT_EQ(panels.characters->PreviewedCharacter(), kDefaultCharacter);
}

// Ten is the first number past the lists, which an off-by-one check would let through. The last
// row has a valid character 9 and previewed weapon 6, so a single bad number is enough for the
// warning.
INSTANTIATE_TEST_SUITE_P(OldStores, StoredNumbers,
                         ::testing::Values(StoredNumberCase{"PastTheLists", 42, 99, 12},
                                           StoredNumberCase{"JustPastTheLists", 10, 10, 10},
                                           StoredNumberCase{"OnlyTheWeaponsPast", 9, 31, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadoutMenu, TabsPlayTheirAnimationsAndTheOpenTabDoesNotReplay) {
    OpenMenu();
    Animator& anim = *panels.panel->selectionPanelAnim;
    EXPECT_EQ(panels.panel->headingTitleText->text, "WEAPON SELECTION");
    panels.panel->OpenSelectionPanel(1);
    // OpenSelectionPanel only starts the change. lastSelectedPanel, the heading, the panels and
    // the cameras follow once the exit animation is over, so code that reads them straight after
    // the call still sees tab 0.
    EXPECT_EQ(panels.panel->lastSelectedPanel, 0) << "the exit animation plays first";
    device.Advance(0.6);
    EXPECT_EQ(panels.panel->lastSelectedPanel, 1);
    EXPECT_EQ(panels.panel->headingTitleText->text, "CHARACTER SELECTION");
    EXPECT_TRUE(Visible(panels.panel->characterSelectionPanel));
    EXPECT_FALSE(Visible(panels.panel->weaponSelectionPanel));
    // Each tab has its own camera for its models, and the switch must turn one on and the other
    // off.
    EXPECT_TRUE(panels.panel->PlayerCamera->enabled());
    EXPECT_FALSE(panels.panel->weaponCamera->enabled());
    // Cleared by hand so that a trigger found set below can only come from the second call.
    anim.ResetTrigger("character EXIT");
    panels.panel->OpenSelectionPanel(1);
    device.Advance(0.6);
    EXPECT_FALSE(anim.IsTriggerSet("character EXIT")) << "the open tab is not left";
}

TEST_F(LoadoutMenu, ThePanelHidesItselfTwoSecondsAfterItIsMade) {
    OpenMenu();
    EXPECT_TRUE(panels.panel->gameObject().activeSelf());
    device.Advance(2.1);
    EXPECT_FALSE(panels.panel->gameObject().activeSelf());
    panels.panel->gameObject().SetActive(true);  // the main menu shows it
    // Hiding the panel must not lose its state: shown again, it is still on the weapon tab with
    // Start visible.
    EXPECT_EQ(panels.panel->lastSelectedPanel, 0);
    EXPECT_TRUE(StartShown());
}

TEST_F(LoadoutMenu, AMenuBuiltAgainWorksWithItsOwnComponents) {
    OpenMenu();
    // Kept only to compare addresses. After the next OpenMenu the object it points to belongs to
    // the old menu and is not dereferenced.
    CharacterManager* first = CharacterManager::instance();
    OpenMenu();  // back from a match
    ASSERT_NE(CharacterManager::instance(), nullptr);
    EXPECT_NE(CharacterManager::instance(), first);
    // panels now refers to the second menu. The static instances must have moved along with it, or
    // calls from elsewhere would reach components of the old one.
    EXPECT_EQ(CharacterManager::instance(), panels.characters);
    EXPECT_EQ(WeaponManager::instance(), panels.weapons);
    EXPECT_EQ(CustomSelectionManager::instance(), panels.panel);
    EXPECT_EQ(panels.camos->camos[3].itemPrice, 3000) << "the new strip is filled";
    EXPECT_TRUE(Visible(panels.guns->gunModels[6])) << "and the new switcher shows the gun";
    Constants::Coins(5000);
    // A purchase through the new components shows that their links to each other work, not merely
    // that they exist.
    panels.weapons->PreviewWeapon(kCoinWeapon);
    panels.weapons->BuyWeaponCoins();
    EXPECT_TRUE(Constants::IsWeaponPurchased(kCoinWeapon));
    EXPECT_TRUE(StartShown());
    panels.characters->PreviewCharacter(kCoinCharacter);
    EXPECT_FALSE(StartShown()) << "the live panel's Start button is the one hidden";
    device.Advance(1.1);
    // Checked after 1.1 s: the camouflage strip must be linked to the applier on the new gun
    // switcher, because painting through the old one would not change the visible gun.
    EXPECT_EQ(panels.camos->weaponCamoApply.get(), panels.guns->GetComponent<WeaponCamoApply>());
}

}  // namespace
}  // namespace pinehunt::testing

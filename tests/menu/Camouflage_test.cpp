// The camouflage strip of the weapon tab and the material-swapping routine of the appliers.

#include "LoadoutTestSupport.h"
#include "menu/WeaponMeshEffect.h"
#include "platform/engine/media/Renderer.h"

namespace pinehunt::testing {
namespace {

constexpr int kDefaultWeapon = 6;  // owned; camouflages 0-5 and 7 (7 is free)
constexpr int kLockedWeapon = 2;
constexpr int kEmberWeapon = 9;  // its model has a mesh effect for camouflage 5
constexpr int kExternal = 4;     // a quest unlock on every weapon, priced 0
constexpr int kFree = 7;

// Opens the menu before each test, so the strip and gun models exist and weapon 6 is the one on
// show. A test that needs another stored profile writes it and calls OpenMenu again.
class Camouflages : public LoadoutMenu {
  protected:
    void SetUp() override {
        // Has to run first: it registers the scene that OpenMenu loads.
        LoadoutMenu::SetUp();
        OpenMenu();
    }
    CamoManager& strip() { return *panels.camos; }
    // The gun models are indexed by menu weapon number. The component is dereferenced without a
    // check, so the weapon must be in the list and its model must carry one.
    WeaponCamoApplyInfo& Model(int weapon) {
        return *panels.guns->gunModels[static_cast<size_t>(weapon)]
                    ->GetComponent<WeaponCamoApplyInfo>();
    }
    // The body renderer's camouflage slot (listed slot 0) of a menu gun model.
    std::string BodyMaterial(int weapon) {
        const Renderer* r = Model(weapon).weaponCamosinfo[0].rendrer.get();
        // An empty material slot reads as "(none)", so a wrong result shows up as a failed
        // comparison instead of a null dereference.
        return r->sharedMaterials()[0] ? r->sharedMaterials()[0]->name : "(none)";
    }
    bool HintShown() { return strip().UnlockHintBox()->activeSelf(); }
};

TEST_F(Camouflages, TheStripShowsTheSlotsTheWeaponOffers) {
    const CamoManager& c = strip();
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(Visible(c.camos[n].slot), n != 6) << "camouflage " << n;
    EXPECT_EQ(c.camos[3].itemPrice, 3000);
    EXPECT_TRUE(c.camos[kExternal].isExterNalUnlock);
    EXPECT_FALSE(c.camos[kExternal].UnlockText.empty());
    // Previewing another weapon refills the same strip slots. Slot 7 was visible for weapon 6 in
    // the loop above and has to be hidden again here.
    panels.weapons->PreviewWeapon(kLockedWeapon);
    EXPECT_FALSE(Visible(c.camos[kFree].slot)) << "weapon 2 does not offer camouflage 7";
}

TEST_F(Camouflages, PreviewingZeroAlwaysEquipsIt) {
    // Stores 3 first, so that the 0 read below must have been written by the preview.
    Constants::SetCurrentCamoEquipped(kDefaultWeapon, 3);
    strip().PrevieCamo(0);
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(kDefaultWeapon, -1), 0);
    EXPECT_FALSE(Visible(strip().buyButton));
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(BodyMaterial(kDefaultWeapon), "doublebarrel_body");
}

TEST_F(Camouflages, AFreeCamouflageIsEquippedOnPreview) {
    strip().PrevieCamo(kFree);
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(kDefaultWeapon, -1), kFree);
    EXPECT_EQ(BodyMaterial(kDefaultWeapon), "camo_gold");
    // The strip and the applier each keep their own record of the selected number, and a preview
    // has to update both.
    EXPECT_EQ(CamoManager::selectedCamoInScreen(), kFree);
    EXPECT_EQ(WeaponCamoApply::selectedCamoInMenu(), kFree);
}

TEST_F(Camouflages, APricedOneIsShownOnTheModelButNotEquipped) {
    // Camouflage 3 costs 3000 and is not owned: the preview changes the model's material, while
    // the stored choice stays at 0.
    strip().PrevieCamo(3);
    EXPECT_EQ(BodyMaterial(kDefaultWeapon), "camo_snow");
    EXPECT_TRUE(Visible(strip().buyButton));
    EXPECT_EQ(strip().price->text, "3000");
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(kDefaultWeapon, -1), 0);
}

TEST_F(Camouflages, AnUnownedWeaponShowsThePriceAndNoBuyButton) {
    panels.weapons->PreviewWeapon(kLockedWeapon);
    strip().PrevieCamo(3);
    EXPECT_FALSE(Visible(strip().buyButton));
    EXPECT_EQ(strip().price->text, "3000");
    const int coins = Constants::Coins();
    strip().BuyChemoCoins();  // a stale binding must not sell it either
    EXPECT_EQ(Constants::Coins(), coins);
    EXPECT_FALSE(Constants::IsCamoPurchased(kLockedWeapon, 3));
}

TEST_F(Camouflages, AnExternalUnlockShowsItsHintAndEquipsOnceAQuestMarkedItBought) {
    strip().PrevieCamo(kExternal);
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(strip().unlockText->text, strip().camos[kExternal].UnlockText);
    EXPECT_FALSE(Visible(strip().buyButton));
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(kDefaultWeapon, -1), 0)
        << "priced 0, yet not free: it is a quest unlock";
    const int coins = Constants::Coins();
    // At a price of 0 the balance would stay the same even if the sale went through, so the
    // purchase flag is the check that tells a refused sale from a free one.
    strip().BuyChemoCoins();
    EXPECT_FALSE(Constants::IsCamoPurchased(kDefaultWeapon, kExternal));
    EXPECT_EQ(Constants::Coins(), coins);

    Constants::SetCamoPurchase(kDefaultWeapon, kExternal);  // the quest reward
    strip().PrevieCamo(kExternal);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(kDefaultWeapon, -1), kExternal);
}

TEST_F(Camouflages, BuyingPaysOwnsAndEquips) {
    // 3500 coins less the price of 3000 leaves the 500 expected below.
    Constants::Coins(3500);
    strip().PrevieCamo(3);
    strip().BuyChemoCoins();
    EXPECT_EQ(Constants::Coins(), 500);
    EXPECT_TRUE(Constants::IsCamoPurchased(kDefaultWeapon, 3));
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(kDefaultWeapon, -1), 3);
    EXPECT_FALSE(Visible(strip().buyButton));
    EXPECT_EQ(menu->sounds.back(), "buy");
    strip().BuyChemoCoins();  // owned now: not sold twice
    EXPECT_EQ(Constants::Coins(), 500);
}

TEST_F(Camouflages, TooFewCoinsPlayTheFailSoundShowThePanelAndChangeNothing) {
    // One coin short of the 3000 asked, the closest balance that must still be refused.
    Constants::Coins(2999);
    strip().PrevieCamo(3);
    strip().BuyChemoCoins();
    EXPECT_EQ(menu->sounds.back(), "fail");
    EXPECT_EQ(menu->lowOnCoins, 1);
    EXPECT_EQ(Constants::Coins(), 2999);
    EXPECT_FALSE(Constants::IsCamoPurchased(kDefaultWeapon, 3));
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(kDefaultWeapon, -1), 0);
}

TEST_F(Camouflages, AModelWithoutMeshEffectGetsItsMaterialsAndNoParticle) {
    WeaponCamoApplyInfo& model = Model(kDefaultWeapon);
    // The rest of the test depends on this model having no mesh effect, since that is what leaves
    // the overlay slot empty.
    ASSERT_EQ(model.GetComponent<WeaponMeshEffect>(), nullptr);
    model.ApplyCamoWeapon(5);
    EXPECT_EQ(BodyMaterial(kDefaultWeapon), "camo_ember");
    // The sight renderer lists no slot: a two-slot list, camouflage and no overlay.
    const Renderer& sight = *model.weaponCamosinfo[1].rendrer;
    ASSERT_EQ(sight.sharedMaterials().size(), 2u);
    EXPECT_EQ(sight.sharedMaterials()[0]->name, "camo_ember");
    EXPECT_EQ(sight.sharedMaterials()[1], nullptr);
    EXPECT_EQ(model.GetCamoNumber(), 5);
}

TEST_F(Camouflages, AMeshEffectShowsItsOverlayAndParticleAndOnlyThose) {
    WeaponCamoApplyInfo& model = Model(kEmberWeapon);
    const WeaponMeshEffect& effect = *model.GetComponent<WeaponMeshEffect>();
    // The effect entries are indexed by camouflage number. The particle object is kept by
    // reference, so its state can be read after both changes.
    GameObject& sparks = *effect.WeaponEffectInfo_[5].particle;
    model.ApplyCamoWeapon(5);
    EXPECT_TRUE(sparks.activeSelf());
    const Renderer& sight = *model.weaponCamosinfo[1].rendrer;
    EXPECT_EQ(sight.sharedMaterials()[1]->name, "fx_ember_overlay");
    // The strip never previewed 5 (it is on weapon 6): the particle still goes with the next
    // camouflage, as on a weapon dressed in the match.
    ASSERT_NE(CamoManager::selectedCamoInScreen(), 5);
    model.ApplyCamoWeapon(1);
    EXPECT_FALSE(sparks.activeSelf());
    EXPECT_EQ(sight.sharedMaterials()[1], nullptr);
}

struct BadCamoCase {
    const char* name;
    int camo;
};

// Inherits the opened menu from Camouflages and takes its parameter through WithParamInterface,
// because TestWithParam would bring in a second Test base.
class BadCamouflageNumbers : public Camouflages,
                             public ::testing::WithParamInterface<BadCamoCase> {};

TEST_P(BadCamouflageNumbers, MeanTheWeaponsOwnLookWithAWarning) {
    WeaponCamoApplyInfo& model = Model(kDefaultWeapon);
    // Dresses the gun in 3 first. Without this the model would already wear its own look, and an
    // applier that ignored the bad number would pass too.
    model.ApplyCamoWeapon(3);
    model.ApplyCamoWeapon(GetParam().camo);
    EXPECT_EQ(BodyMaterial(kDefaultWeapon), "doublebarrel_body");
    EXPECT_EQ(model.GetCamoNumber(), 0);
    EXPECT_TRUE(Warned("is not in the table"));
}

// The table holds camouflages 0 to 7, so 8 is the first number past its end and -1 the last one
// before its start. The lambda turns the case name into the end of the test name, which googletest
// requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Appliers, BadCamouflageNumbers,
                         ::testing::Values(BadCamoCase{"None", -1}, BadCamoCase{"PastTheTable", 8},
                                           BadCamoCase{"FarPast", 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Camouflages, AStoredCamouflagePastTheStripIsTheOwnLookWithAWarning) {
    Constants::SetCurrentCamoEquipped(kDefaultWeapon, 99);
    // Builds the menu again so that it meets the stored 99, which was written after SetUp had
    // already opened it.
    OpenMenu();
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(kDefaultWeapon, -1), 0);
    EXPECT_EQ(BodyMaterial(kDefaultWeapon), "doublebarrel_body");
    EXPECT_TRUE(Warned("not in the strip"));
}

TEST_F(Camouflages, AMaterialSlotTheRendererDoesNotHaveIsSkipped) {
    WeaponCamoApplyInfo& model = Model(kDefaultWeapon);
    // The body renderer has two material slots, so index 5 does not exist and index 1 does. The
    // bad entry comes first to show that it is passed over with a warning and the one after it is
    // still applied.
    model.weaponCamosinfo[0].materialIndexs = {5, 1};
    // Keeps one default material for each listed index; the list had one entry and now needs two.
    model.weaponCamosinfo[0].defualtMaterial.push_back(MakeMaterial("second_default"));
    model.ApplyCamoWeapon(2);
    const Renderer& body = *model.weaponCamosinfo[0].rendrer;
    ASSERT_EQ(body.sharedMaterials().size(), 2u);
    EXPECT_EQ(body.sharedMaterials()[1]->name, "camo_desert");
    EXPECT_TRUE(Warned("material slot 5"));
}

TEST_F(Camouflages, TheSwitcherDressesThePreviewedGunOnceACamouflageWasApplied) {
    // Written before the preview, so camouflage 2 is already stored when the switcher dresses the
    // gun.
    Constants::SetCurrentCamoEquipped(kLockedWeapon, 2);
    panels.weapons->PreviewWeapon(kLockedWeapon);
    panels.guns->EnableSelectedGun();
    EXPECT_TRUE(Visible(panels.guns->gunModels[kLockedWeapon]));
    EXPECT_FALSE(Visible(panels.guns->gunModels[kDefaultWeapon]));
    EXPECT_EQ(BodyMaterial(kLockedWeapon), "camo_desert");
    // The sound carries the menu weapon number, here 2 for the previewed gun.
    EXPECT_EQ(menu->sounds.back(), "gun2");
}

}  // namespace
}  // namespace pinehunt::testing

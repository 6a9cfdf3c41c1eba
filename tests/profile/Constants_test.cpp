/*
 * Pins down the stored player profile: the default each getter gives on an empty store, the exact
 * key and clamped value each setter writes, and how odd stored values are read back. Most checks
 * are table rows holding a small function, run against the current device's preferences, so a
 * device must be alive when a row runs. Later tests cover coin arithmetic, flushing to disk, the
 * values kept for the current run, and the separation of profiles between devices. Key names and
 * defaults here describe data already saved by players, so changing one changes what existing
 * saves mean.
 */
#include "profile/Constants.h"
#include "profile/CoinLedger.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "profile/StoredKeys.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TempDir;
using testing::TestDevice;

// One getter with the value it must give on an empty store. The read is wrapped in a function so
// that it happens in the loop, and the label names the row when a check fails.
struct IntDefault {
    const char* what;
    std::function<int()> read;
    int expected;
};

TEST(ProfileDefaults, FreshInstallReadsEveryIntDefault) {
    TestDevice t;
    // Some defaults come from the caller rather than from a constant: GetWeaponAmmo(3) gives 12
    // but GetWeaponAmmo(3, 40) gives 40, and the complete count of a 5-step quest starts at 5, the
    // last argument.
    const std::vector<IntDefault> cases = {
        {"Coins", [] { return Constants::Coins(); }, 10000},
        {"CharacterEquipped", [] { return Constants::CharacterEquipped(); }, 9},
        {"CurrentWeaponEquipped", [] { return Constants::CurrentWeaponEquipped(); }, 1},
        {"WeaponCount", [] { return Constants::WeaponCount(); }, 1},
        {"HungerItem", [] { return Constants::HungerItem(); }, 0},
        {"ThirstItem", [] { return Constants::ThirstItem(); }, 0},
        {"Medkit", [] { return Constants::Medkit(); }, 0},
        {"Trap", [] { return Constants::Trap(); }, 0},
        {"Meatbait", [] { return Constants::Meatbait(); }, 0},
        {"GetWeaponAmmo(3)", [] { return Constants::GetWeaponAmmo(3); }, 12},
        {"GetWeaponAmmo(3, 40)", [] { return Constants::GetWeaponAmmo(3, 40); }, 40},
        {"PlayerAge", [] { return ProfileKeys::PlayerAge.Read(); }, 16},
        {"isConsentYes", [] { return ProfileKeys::IsConsentYes.Read(); }, -1},
        {"Sound", [] { return ProfileKeys::Sound.Read(); }, 0},
        {"qualityLevel", [] { return ProfileKeys::QualityLevel.Read(); }, 0},
        {"themeNumber", [] { return ProfileKeys::ThemeNumber.Read(); }, 1},
        {"_PreviewedCharacter", [] { return ProfileKeys::PreviewedCharacter.Read(); }, 9},
        {"_CurrentWeapon", [] { return ProfileKeys::CurrentWeapon.Read(); }, 6},
        {"_PreviewedWeapon", [] { return ProfileKeys::PreviewedWeapon.Read(); }, 6},
        {"DailyQuestIndex0_", [] { return ProfileKeys::DailyQuestIndex0.Read(); }, 0},
        {"DailyQuestIndex1_", [] { return ProfileKeys::DailyQuestIndex1.Read(); }, 1},
        {"QuestIndexInGame", [] { return ProfileKeys::QuestIndexInGame.Read(); }, 1},
        {"CompleteCount_ of a 5-step quest",
         [] { return ProfileKeys::QuestCompleteCount("daily_", 2, 5).Read(); }, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.what;
    // Checked after all reads, so one getter that saves its default would show up here.
    // GetCurrentCamoEquipped does exactly that and is therefore absent from the table; it has its
    // own test further down.
    EXPECT_EQ(t->prefs().size(), 0u) << "reading defaults must not write keys";
}

// The same idea as IntDefault, for yes/no reads and for checks that a key is absent.
struct FlagDefault {
    const char* what;
    std::function<bool()> read;
    bool expected;
};

TEST(ProfileDefaults, FreshInstallReadsEveryFlagAndFloatDefault) {
    TestDevice t;
    // AutoShoot is the one row that defaults to true. The three rows labelled "present" ask
    // whether a key exists at all rather than what it holds.
    const std::vector<FlagDefault> cases = {
        {"IsGameplayTutorialComplete", [] { return Constants::IsGameplayTutorialComplete(); },
         false},
        {"PlayTutorialHuntOnline", [] { return Constants::PlayTutorialHuntOnline(); }, false},
        {"IsSinglePlayer", [] { return Constants::IsSinglePlayer(); }, false},
        {"PlayedGameOnce", [] { return Constants::PlayedGameOnce(); }, false},
        {"NightVisionGogglesPurchased", [] { return Constants::NightVisionGogglesPurchased(); },
         false},
        {"IsAutoRegion", [] { return Constants::IsAutoRegion(); }, false},
        {"GetObjectiveStatus", [] { return Constants::GetObjectiveStatus(1, 2); }, false},
        {"IsWeaponPurchased", [] { return Constants::IsWeaponPurchased(7); }, false},
        {"IsWeaponEquipped", [] { return Constants::IsWeaponEquipped(7); }, false},
        {"IsCamoPurchased", [] { return Constants::IsCamoPurchased(3, 12); }, false},
        {"IsCharacterPurchased", [] { return Constants::IsCharacterPurchased(4); }, false},
        {"isRated", [] { return ProfileKeys::IsRated.Read(); }, false},
        {"mutevoicechat", [] { return ProfileKeys::MuteVoiceChat.Read(); }, false},
        {"AutoShoot", [] { return ProfileKeys::AutoShoot.Read(); }, true},
        {"IsPositionChanged", [] { return ProfileKeys::IsPositionChanged.Read(); }, false},
        {"FirstQuality present", [] { return ProfileKeys::FirstQuality.Exists(); }, false},
        {"username present", [] { return ProfileKeys::Username.Exists(); }, false},
        {"button layout present", [] { return PlayerPrefs().HasKey("3positionX"); }, false},
        {"quest complete", [] { return ProfileKeys::QuestComplete("daily_", 1).Read(); }, false},
        {"tutorial step", [] { return ProfileKeys::GameplayTutorialStep(2).Read(); }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.what;
    EXPECT_FLOAT_EQ(Constants::Volume(), 1.0f);
    EXPECT_FLOAT_EQ(Constants::Sensitivity(), 2.0f);
    // Neither the flag reads, the presence checks nor the two float reads may leave a key behind.
    EXPECT_EQ(t->prefs().size(), 0u);
}

// One setter call with the key it must write and the integer that must end up there, after
// clamping and after turning a bool into 0 or 1.
struct Write {
    const char* what;
    std::function<void()> write;
    std::string key;
    int stored;
};

// Each setter writes its exact key (prefix and decimal indices) with the clamp applied.
TEST(ProfileWrites, SettersStoreTheirKeyWithClamps) {
    // Most lower bounds are 0, but CurrentWeaponEquipped is held at 1 or more: 0, 1 and -4 all
    // store 1, while 2 and 5 pass unchanged. Mind the argument order too: SetWeaponAmmo(30, 4)
    // takes the amount first and stores 30 under "Weapon4", whereas SetWeaponPurchaseStatus(7, 1)
    // takes the index first and stores 1 under "WeaponPurchased7".
    const std::vector<Write> cases = {
        {"Coins -50", [] { Constants::Coins(-50); }, "Coins", 0},
        {"Coins 0", [] { Constants::Coins(0); }, "Coins", 0},
        {"Coins 75", [] { Constants::Coins(75); }, "Coins", 75},
        {"CurrentWeaponEquipped 0", [] { Constants::CurrentWeaponEquipped(0); },
         "_CurrentWeaponEquipped", 1},
        {"CurrentWeaponEquipped 1", [] { Constants::CurrentWeaponEquipped(1); },
         "_CurrentWeaponEquipped", 1},
        {"CurrentWeaponEquipped -4", [] { Constants::CurrentWeaponEquipped(-4); },
         "_CurrentWeaponEquipped", 1},
        {"CurrentWeaponEquipped 2", [] { Constants::CurrentWeaponEquipped(2); },
         "_CurrentWeaponEquipped", 2},
        {"CurrentWeaponEquipped 5", [] { Constants::CurrentWeaponEquipped(5); },
         "_CurrentWeaponEquipped", 5},
        {"WeaponCount -1", [] { Constants::WeaponCount(-1); }, "WeaponCount", 0},
        {"CharacterEquipped -2", [] { Constants::CharacterEquipped(-2); }, "_CharacterEquipped", 0},
        {"CharacterEquipped 3", [] { Constants::CharacterEquipped(3); }, "_CharacterEquipped", 3},
        {"HungerItem -1", [] { Constants::HungerItem(-1); }, "HungerItem", 0},
        {"ThirstItem -1", [] { Constants::ThirstItem(-1); }, "ThirstItem", 0},
        {"Medkit -1", [] { Constants::Medkit(-1); }, "Medkit", 0},
        {"Trap -1", [] { Constants::Trap(-1); }, "Trap", 0},
        {"Meatbait -1", [] { Constants::Meatbait(-1); }, "Meatbait", 0},
        {"Meatbait 4", [] { Constants::Meatbait(4); }, "Meatbait", 4},
        {"_PreviewedCharacter -1", [] { ProfileKeys::PreviewedCharacter.Write(-1); },
         "_PreviewedCharacter", 0},
        {"_CurrentWeapon -1", [] { ProfileKeys::CurrentWeapon.Write(-1); }, "_CurrentWeapon", 0},
        {"_PreviewedWeapon -9", [] { ProfileKeys::PreviewedWeapon.Write(-9); }, "_PreviewedWeapon",
         0},
        {"tutorial complete", [] { Constants::IsGameplayTutorialComplete(true); },
         "GameplayTutorial", 1},
        {"tutorial hunt online", [] { Constants::PlayTutorialHuntOnline(true); },
         "_PlayTutorialHuntOnline", 1},
        {"single player off", [] { Constants::IsSinglePlayer(false); }, "isSinglePlayer", 0},
        {"played once", [] { Constants::PlayedGameOnce(true); }, "playedGameOnce", 1},
        {"goggles", [] { Constants::NightVisionGogglesPurchased(true); },
         "NightVisionGogglesPurchased", 1},
        {"auto region", [] { Constants::IsAutoRegion(true); }, "IsAutoRegion", 1},
        {"objective", [] { Constants::SetObjectiveStatus(2, 5, 3); }, "ObjectiveStatus_2_5", 3},
        {"weapon purchase", [] { Constants::SetWeaponPurchaseStatus(7, 1); }, "WeaponPurchased7",
         1},
        {"weapon equip", [] { Constants::SetWeaponEquipStatus(11, 2); }, "_WeaponEquipped11", 2},
        {"ammo", [] { Constants::SetWeaponAmmo(30, 4); }, "Weapon4", 30},
        {"camo purchase", [] { Constants::SetCamoPurchase(3, 12); }, "camoPurchased_3_12", 1},
        {"camo equip", [] { Constants::SetCurrentCamoEquipped(6, 2); }, "currentCamoEquipped_6", 2},
        {"character purchase", [] { Constants::SetCharacterPurchaseStatus(10, 1); },
         "CharacterPurchased10", 1},
    };
    for (const auto& c : cases) {
        // Every row gets a new device with an empty store; with a shared one, the key count below
        // would grow from row to row and say nothing about a single setter.
        TestDevice t;
        c.write();
        // The fallback -12345 matches no expected value, so a setter that wrote to a misspelled
        // key fails here instead of passing by chance on a default such as 0.
        EXPECT_EQ(t->prefs().GetInt(c.key, -12345), c.stored) << c.what;
        EXPECT_EQ(t->prefs().size(), 1u) << c.what << " wrote another key too";
    }
}

TEST(ProfileWrites, FloatSettersStoreUnchanged) {
    TestDevice t;
    Constants::Volume(0.25f);
    // A negative sensitivity is kept as it is: unlike the integer setters in the table above, the
    // float setters apply no lower bound.
    Constants::Sensitivity(-3.5f);
    EXPECT_FLOAT_EQ(t->prefs().GetFloat("Volume"), 0.25f);
    EXPECT_FLOAT_EQ(t->prefs().GetFloat("Sensitivity"), -3.5f);
    EXPECT_FLOAT_EQ(Constants::Sensitivity(), -3.5f);
}

// A raw integer placed under a key, and the flag the matching getter must make of it.
struct StoredFlag {
    const char* key;
    int stored;
    std::function<bool()> read;
    bool expected;
};

TEST(ProfileReadRules, NonZeroAndEqualsOneFlags) {
    // The readers are named once because several rows share them with different stored values.
    const auto tutorial = [] { return Constants::IsGameplayTutorialComplete(); };
    const auto huntOnline = [] { return Constants::PlayTutorialHuntOnline(); };
    const auto single = [] { return Constants::IsSinglePlayer(); };
    const auto goggles = [] { return Constants::NightVisionGogglesPurchased(); };
    const auto weapon = [] { return Constants::IsWeaponPurchased(7); };
    const auto step = [] { return ProfileKeys::GameplayTutorialStep(3).Read(); };
    const auto autoShoot = [] { return ProfileKeys::AutoShoot.Read(); };
    // Two reading rules live side by side. The tutorial, hunt-online and tutorial-step flags are
    // true for any non-zero value, so -1, 2, 5 and 7 count as true. Single player, goggles, weapon
    // purchase and auto shoot are true for exactly 1, so 2 reads as false. Swapping the rules
    // would change how such saved values are read. AutoShoot with 0 also shows that a stored value
    // beats its default of true.
    const std::vector<StoredFlag> cases = {
        {"GameplayTutorial", 2, tutorial, true},
        {"GameplayTutorial", 1, tutorial, true},
        {"GameplayTutorial", -1, tutorial, true},
        {"GameplayTutorial", 0, tutorial, false},
        {"_PlayTutorialHuntOnline", 7, huntOnline, true},
        {"GameplayTutorialStep3", 5, step, true},
        {"GameplayTutorialStep3", 0, step, false},
        {"isSinglePlayer", 2, single, false},
        {"isSinglePlayer", 1, single, true},
        {"isSinglePlayer", -1, single, false},
        {"isSinglePlayer", 0, single, false},
        {"NightVisionGogglesPurchased", 2, goggles, false},
        {"WeaponPurchased7", 2, weapon, false},
        {"WeaponPurchased7", 1, weapon, true},
        {"AutoShoot", 0, autoShoot, false},
        {"AutoShoot", 2, autoShoot, false},
    };
    for (const auto& c : cases) {
        TestDevice t;
        // Written straight to the store, because the bool setters would not let values such as 2
        // or -1 through.
        t->prefs().SetInt(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
    }
}

TEST(ProfileReadRules, FloatStoredUnderAnIntKeyReadsAsDefault) {
    TestDevice t;
    // The key exists but holds another type, so the integer read neither converts it to 5 nor
    // fails: it gives the default of 10000.
    t->prefs().SetFloat("Coins", 5.0f);
    EXPECT_EQ(Constants::Coins(), 10000);
}

TEST(ProfileCamouflage, FirstDefaultAskedForIsStoredAndSticks) {
    TestDevice t;
    // This getter writes: asked for an index with no stored value, it saves the default passed in.
    // Index 4 is first asked with 0, so 0 is stored, and asking later with 3 still gives 0.
    // Whichever caller comes first decides the value.
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(4, 0), 0);
    ASSERT_TRUE(t->prefs().HasKey("currentCamoEquipped_4"));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(t->prefs().GetInt("currentCamoEquipped_4", -1), 0);
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(4, 3), 0);

    EXPECT_EQ(Constants::GetCurrentCamoEquipped(5, 3), 3);
    // An explicit set replaces the default that stuck: index 5 goes from the stored 3 to 1, and
    // the 3 passed by the next read is ignored.
    Constants::SetCurrentCamoEquipped(5, 1);
    EXPECT_EQ(Constants::GetCurrentCamoEquipped(5, 3), 1);
}

TEST(ProfileWeapons, EquipStatusReadsBack) {
    TestDevice t;
    Constants::SetWeaponEquipStatus(2, 1);
    EXPECT_TRUE(Constants::IsWeaponEquipped(2));
    // The index is part of the key, so equipping 2 leaves 3 untouched.
    EXPECT_FALSE(Constants::IsWeaponEquipped(3));
    Constants::SetWeaponEquipStatus(2, 0);
    EXPECT_FALSE(Constants::IsWeaponEquipped(2));
}

TEST(ProfileCoins, AdditionSaturatesInsteadOfWrapping) {
    TestDevice t;
    Constants::Coins(INT_MAX - 5);
    // Change returns what was really applied. With INT_MAX - 5 coins only 5 of the 100 fit, and
    // once the balance is full the next call applies 0.
    EXPECT_EQ(CoinLedger::Change(100, CoinReason::Reward), 5);
    EXPECT_EQ(Constants::Coins(), INT_MAX);
    EXPECT_EQ(CoinLedger::Change(INT_MAX, CoinReason::Reward), 0);
    EXPECT_EQ(Constants::Coins(), INT_MAX);

    Constants::Coins(10);
    // The most negative int is the hardest case, since its negation does not fit in an int. The
    // balance of 10 can lose just 10, so -10 is returned.
    EXPECT_EQ(CoinLedger::Change(INT_MIN, CoinReason::Reward), -10);
    EXPECT_EQ(Constants::Coins(), 0) << "a balance never goes below 0";
    CoinLedger::Change(-1, CoinReason::Reward);
    EXPECT_EQ(Constants::Coins(), 0);
    // After being held at 0 the balance carries no hidden debt: adding 250 gives exactly 250.
    CoinLedger::Change(250, CoinReason::Reward);
    EXPECT_EQ(Constants::Coins(), 250);
}

TEST(ProfileStore, ObjectiveStatusIsFlushedOtherWritesAreNot) {
    // Declared before the device so that it is destroyed after it; the device's store needs the
    // folder for as long as it lives.
    TempDir dir;
    TestDevice t("flush", dir.path());
    Constants::Coins(5);
    EXPECT_TRUE(t->prefs().hasUnsavedChanges());
    // Setting an objective saves the whole store, not just its own key, so the coins written above
    // stop being unsaved as well.
    Constants::SetObjectiveStatus(1, 1, 1);
    EXPECT_FALSE(t->prefs().hasUnsavedChanges());
    EXPECT_TRUE(Constants::GetObjectiveStatus(1, 1));
}

TEST(ProfileRunValues, StartClearedAndResetTogether) {
    TestDevice t;
    // The reference stays valid across the reset, which clears the fields in place rather than
    // replacing the object.
    Constants::RunValues& run = Constants::run();
    EXPECT_FALSE(run.cameFromGameplay);
    EXPECT_EQ(run.currentGameMode, Constants::GameMode::SinglePlayer);
    EXPECT_EQ(run.onRewardComplete.listenerCount(), 0u);

    // The eleven tallies the reset must clear. A tally added to the run values needs a pointer
    // here too, or nothing checks that it is cleared.
    int32_t* tallies[] = {&run.killCountFeralPig, &run.killCountWolf,       &run.killCountBear,
                          &run.killCountPlayer,   &run.questCompletedCount, &run.questCompletedCash,
                          &run.monsterKilledCash, &run.bigfootKillCount,    &run.gollemKillCount,
                          &run.warewolfKillCount, &run.deamonLoardKillCount};
    // The tallies get the distinct values 1 to 11, none of them 0, so a field the reset forgets is
    // caught by the loop below.
    int value = 1;
    for (int32_t* tally : tallies)
        *tally = value++;
    // Set before the reset to show that it leaves the rest of the run values alone.
    run.cameFromGameplay = true;
    Constants::ResetMatchTallies();
    for (int32_t* tally : tallies)
        EXPECT_EQ(*tally, 0);
    EXPECT_TRUE(run.cameFromGameplay) << "not a match tally";
}

TEST(ProfileRunValues, OnlineGameIsCoopsOrIamBigfoot) {
    TestDevice t;
    const std::pair<Constants::GameMode, bool> cases[] = {
        {Constants::GameMode::SinglePlayer, false},
        {Constants::GameMode::coops, true},
        {Constants::GameMode::IamBigfoot, true},
    };
    for (const auto& [mode, online] : cases) {
        Constants::run().currentGameMode = mode;
        EXPECT_EQ(Constants::IsOnlineGame(), online) << static_cast<int>(mode);
    }
    // Pins the numeric value, so reordering the modes or inserting one before it fails here.
    EXPECT_EQ(static_cast<int>(Constants::GameMode::IamBigfoot), 2);
}

TEST(ProfileDevices, OneDevicesProfileIsNotVisibleOnAnother) {
    DeviceRunner runner;
    Device& a = runner.AddDevice("a");
    Device& b = runner.AddDevice("b");
    {
        // The static calls follow the current device, so everything in this block lands in a's
        // profile: both the stored keys and the run values.
        DeviceScope scope(a);
        Constants::Coins(5);
        Constants::SetWeaponPurchaseStatus(7, 1);
        Constants::run().killCountWolf = 3;
        Constants::run().currentGameMode = Constants::GameMode::coops;
    }
    // Both devices run for a moment between the blocks, giving any leak between them a chance to
    // show.
    runner.Advance(0.1);
    {
        DeviceScope scope(b);
        EXPECT_EQ(Constants::Coins(), 10000);
        EXPECT_FALSE(Constants::IsWeaponPurchased(7));
        EXPECT_EQ(Constants::run().killCountWolf, 0);
        EXPECT_FALSE(Constants::IsOnlineGame());
        // Writing on b makes the check work both ways: a must still read 5 afterwards, not 77.
        Constants::Coins(77);
    }
    {
        DeviceScope scope(a);
        EXPECT_EQ(Constants::Coins(), 5);
        EXPECT_TRUE(Constants::IsWeaponPurchased(7));
        EXPECT_EQ(Constants::run().killCountWolf, 3);
    }
}

}  // namespace
}  // namespace pinehunt

// The main menu: first start, theme, quality, free coins, the start button and its modes,
// the guards on stored values, and a menu built again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TestDevice.h"
#include "../support/TestNames.h"
#include "content/MainMenuContent.h"
#include "content/PopupContent.h"
#include "menu/CoinsHandler.h"
#include "menu/LoadingHints.h"
#include "menu/LoadoutMenuPort.h"
#include "menu/MainMenuCntrollor.h"
#include "menu/MatchmakingPort.h"
#include "menu/MenuSoundController.h"
#include "menu/QualitySelector.h"
#include "menu/SelectEnviornment.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/Light.h"
#include "platform/engine/ui/Ui.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"
#include "services/AdsManager.h"

namespace pinehunt::testing {
namespace {

// Matchmaking as the connection manager provides it, recording what the menu asked.
class RecordingMatchmaking final : public Object, public MatchmakingPort {
  public:
    // One entry per request, in order. Automatic matches carry their mode number, as in "auto1",
    // so a test can compare the whole list at once.
    std::vector<std::string> calls;
    void PlaySinglePlayerModeDisconnected() override { calls.push_back("single"); }
    void AutoMatch(int gameMode) override { calls.push_back("auto" + std::to_string(gameMode)); }
    void CreateRoomPlayWithFriend() override { calls.push_back("friend"); }
    void JoinFriendRoom() override { calls.push_back("join-friend"); }
    void CreateRoomCUstom() override { calls.push_back("custom"); }
};

// Runs the real menu on a test device with recorded matchmaking. SetUp loads the splash scene
// only, which leaves each test free to write stored values before its first OpenMenu.
class MainMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        matchmakingPort.Bind(matchmaking, matchmaking);
        // Each load stores the newly built parts in menu, so the same member always leads to the
        // latest menu.
        device->scenes().Register("Menu", 1, [this](World& world) { menu = BuildMainMenu(world); });
        // The popup windows are built here and are still found after the menu has loaded, which
        // the free coins test relies on. The splash scene therefore has to come first.
        device->scenes().Register("Splash", 0, [](World& world) { BuildPopupWindows(world); });
        device->scenes().LoadScene("Splash");
        device.Frame();
    }

    void OpenMenu() {
        device->scenes().LoadScene("Menu");
        device.Frame();
        device.Frame();
    }

    static bool Shown(const Ref<GameObject>& o) { return o.get() != nullptr && o->activeSelf(); }
    Light& MainLight() { return *menu.environment->enviornmentLight.get(); }
    Light& CharacterLight() { return *menu.environment->pointlightCharacter.get(); }
    bool Warned(std::string_view fragment) {
        return device->log().Contains(fragment, LogLevel::Warning);
    }

    TestDevice device;
    RecordingMatchmaking matchmaking;
    MainMenu menu;
};

TEST_F(MainMenuTest, FirstStartIsNightWithQualityZeroAndTheDialogOnce) {
    OpenMenu();
    EXPECT_EQ(ProfileKeys::ThemeNumber.Read(), 1);
    // Night is theme 1: the main light is off and the character light is on. Day, theme 0, is the
    // reverse.
    EXPECT_FALSE(MainLight().enabled());
    EXPECT_TRUE(CharacterLight().enabled());
    MainMenuCntrollor& m = *menu.menu;
    // The lock images and animators run in step, one of each per theme. The chosen theme, here 1,
    // is the one without a lock and the one whose animator runs.
    for (size_t i = 0; i < m.lockImages.size(); ++i) {
        EXPECT_EQ(Shown(m.lockImages[i]), i != 1) << "theme " << i;
        EXPECT_EQ(m.myAnimators[i]->enabled(), i == 1) << "theme " << i;
    }
    EXPECT_EQ(App().qualityLevel, 0);
    EXPECT_EQ(ProfileKeys::QualityLevel.Read(), 0);
    EXPECT_TRUE(Shown(menu.quality->QuaitySettingDB));
    // This key marks the first run as done. The second OpenMenu below finds it and leaves the
    // dialog closed.
    EXPECT_TRUE(ProfileKeys::FirstQuality.Exists());
    EXPECT_EQ(menu.quality->button1->sprite, menu.quality->selectedSprite);

    OpenMenu();
    EXPECT_FALSE(Shown(menu.quality->QuaitySettingDB)) << "the dialog shows on the first run only";
}

TEST_F(MainMenuTest, ThemeThreeLightsBothAndChangeEnviornmentThreeChangesNothing) {
    OpenMenu();
    menu.menu->SelectEnviornmentTheme(3);
    EXPECT_TRUE(MainLight().enabled());
    EXPECT_TRUE(CharacterLight().enabled());
    EXPECT_EQ(ProfileKeys::ThemeNumber.Read(), 3);

    // Theme 3 has just turned both lights on and stored 3. Turning the main light off and storing
    // 0 makes a difference visible: if ChangeEnviornment(3) did anything to either, the checks
    // below would see it.
    MainLight().setEnabled(false);
    ProfileKeys::ThemeNumber.Write(0);
    menu.environment->ChangeEnviornment(3);
    EXPECT_FALSE(MainLight().enabled());
    EXPECT_TRUE(CharacterLight().enabled());
    EXPECT_EQ(ProfileKeys::ThemeNumber.Read(), 0);
}

TEST_F(MainMenuTest, DayAndNightThemes) {
    OpenMenu();
    menu.menu->SelectEnviornmentTheme(0);
    EXPECT_TRUE(MainLight().enabled());
    EXPECT_FALSE(CharacterLight().enabled());
    EXPECT_EQ(ProfileKeys::ThemeNumber.Read(), 0);
    menu.menu->SelectEnviornmentTheme(1);
    EXPECT_FALSE(MainLight().enabled());
    EXPECT_TRUE(CharacterLight().enabled());
}

TEST_F(MainMenuTest, QualityOneLeavesEveryButtonUnselected) {
    OpenMenu();
    QualitySelector& q = *menu.quality;
    // Level 1 has no button of its own, so all three go back to the default sprite and the smaller
    // scale. The level itself is still applied and stored.
    q.SetQualityLevel(1);
    for (const Ref<Image>* b : {&q.button1, &q.button2, &q.button3}) {
        EXPECT_EQ((*b)->sprite, q.defualtSprite);
        EXPECT_FLOAT_EQ((*b)->transform().localScale().x, QualitySelector::kUnselectedScale);
    }
    EXPECT_EQ(ProfileKeys::QualityLevel.Read(), 1);
    EXPECT_EQ(App().qualityLevel, 1);

    // Level 4 belongs to the third button, which gets the selected sprite and full scale while the
    // first stays unselected.
    q.SetQualityLevel(4);
    EXPECT_EQ(q.button3->sprite, q.selectedSprite);
    EXPECT_FLOAT_EQ(q.button3->transform().localScale().x, 1.0f);
    EXPECT_EQ(q.button1->sprite, q.defualtSprite);
    EXPECT_EQ(App().qualityLevel, 4);
}

TEST_F(MainMenuTest, AStoredQualityTheEngineLacksFallsBackToTheDefault) {
    // Written before the menu is built, because the stored level is read during the build.
    ProfileKeys::QualityLevel.Write(42);
    OpenMenu();
    EXPECT_EQ(App().qualityLevel, QualitySelector::defualtQualityLevel);
    // The unusable 42 is also replaced in the profile, so the next start reads a level the engine
    // has.
    EXPECT_EQ(ProfileKeys::QualityLevel.Read(), 0);
    EXPECT_TRUE(Warned("stored quality level 42"));
}

TEST_F(MainMenuTest, FreeCoinsAddExactlyTwoThousandAndRefreshEveryCoinText) {
    // Set before the listener subscribes below, so the one change it sees is the reward: 1234 +
    // 2000 = 3234.
    CoinLedger::Set(1234);
    OpenMenu();
    std::vector<CoinReason> reasons;
    struct Listener final : Object, CoinListener {
        std::vector<CoinChange> seen;
        void OnCoinsChanged(const CoinChange& c) override { seen.push_back(c); }
    } listener;
    CoinLedger::Subscribe(listener, listener);

    // The amount passed here is 0, yet 2000 coins arrive: for this reward type the menu decides
    // the sum.
    Constants::RewardedAd("free_coins", 0);
    EXPECT_EQ(CoinLedger::Balance(), 3234);
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].amount, 2000);
    EXPECT_EQ(listener.seen[0].reason, CoinReason::FreeCoins);
    // Both coin texts have to follow the ledger, so the count is pinned before the loop; with an
    // empty list the loop would pass without checking anything.
    ASSERT_EQ(menu.coins->coinsText.size(), 2u);
    for (const Ref<Text>& text : menu.coins->coinsText)
        EXPECT_EQ(text->text, "3234");
    // Looked up by name in the world, as the window was built by the splash scene and is not part
    // of menu.
    GameObject* popup = device.world().Find("popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->activeSelf());
    const Text* description =
        popup->transform().Find(PopupContent::kDescription)->gameObject().GetComponent<Text>();
    EXPECT_EQ(description->text, MainMenuCntrollor::kFreeCoinsText);
    // The listener is a local object, so it has to leave the ledger before it goes out of scope.
    CoinLedger::Unsubscribe(listener);
}

TEST_F(MainMenuTest, FreeCoinsWithTheMenuGoneGiveNothing) {
    CoinLedger::Set(100);
    OpenMenu();
    // Replaces the menu scene. The menu is what turns this reward into coins, so with it gone the
    // balance stays at 100.
    device->scenes().LoadScene("Splash");
    device.Frame();
    Constants::RewardedAd("free_coins", 0);
    EXPECT_EQ(CoinLedger::Balance(), 100);
}

// The fields are the end of the test name, the number given to SelectGameMode and the single
// record matchmaking is expected to hold.
struct ModeCase {
    std::string what;
    int mode;
    std::string call;
};

class MainMenuModes : public MainMenuTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MainMenuModes, StartMatchAsksMatchmakingOnceForTheMode) {
    OpenMenu();
    menu.menu->SelectGameMode(GetParam().mode);
    EXPECT_EQ(MainMenuCntrollor::modeSelected(), GetParam().mode);
    EXPECT_FALSE(Shown(menu.menu->mainmenuPanel));
    menu.menu->StartMatch();
    menu.menu->StartMatch();  // while pending
    // Comparing the whole list proves two things: the right request was sent, and the second
    // StartMatch added nothing while the first was pending.
    EXPECT_EQ(matchmaking.calls, std::vector<std::string>{GetParam().call});
}

// The two automatic modes pass on a number one lower than the menu's own: menu mode 1 asks for
// match mode 0, and menu mode 2 for match mode 1. The other modes each have a request of their
// own.
INSTANTIATE_TEST_SUITE_P(Modes, MainMenuModes,
                         ::testing::Values(ModeCase{"single_player", 0, "single"},
                                           ModeCase{"coop", 1, "auto0"},
                                           ModeCase{"i_am_bigfoot", 2, "auto1"},
                                           ModeCase{"friend_room", 3, "friend"},
                                           ModeCase{"join_friend", 4, "join-friend"},
                                           ModeCase{"custom_room", 5, "custom"}),
                         NameBy(&ModeCase::what));

TEST_F(MainMenuTest, ModeSixOpensTheRoomListWithoutMatchmaking) {
    OpenMenu();
    menu.menu->SelectGameMode(6);
    menu.menu->StartMatch();
    EXPECT_TRUE(matchmaking.calls.empty());
    EXPECT_TRUE(Shown(menu.menu->roomListPanel));
    // Unlike the modes above, this one leaves the main panel on screen, and since nothing was sent
    // no start is pending.
    EXPECT_TRUE(Shown(menu.menu->mainmenuPanel));
    EXPECT_FALSE(menu.menu->startPending());
}

TEST_F(MainMenuTest, APendingStartIsReleasedByAModeChoiceOrAfterItsTime) {
    OpenMenu();
    menu.menu->SelectGameMode(1);
    menu.menu->StartMatch();
    // Choosing a mode clears the pending start, which is why the next StartMatch goes out at once
    // as "auto1" without any wait.
    menu.menu->SelectGameMode(2);
    menu.menu->StartMatch();
    EXPECT_EQ(matchmaking.calls, (std::vector<std::string>{"auto0", "auto1"}));
    // One second before the limit the start still counts as pending, so the call below is dropped
    // and the list stays at two.
    device.Advance(MainMenuCntrollor::kStartPendingSeconds - 1);
    menu.menu->StartMatch();
    EXPECT_EQ(matchmaking.calls.size(), 2u);
    // Together with the step above this is one second past the limit, so the pending mark is gone
    // and a third request may go out.
    device.Advance(2);
    EXPECT_FALSE(menu.menu->startPending());
    menu.menu->StartMatch();
    EXPECT_EQ(matchmaking.calls.size(), 3u);
}

TEST_F(MainMenuTest, UnknownModeAndMissingMatchmakingStartNothing) {
    OpenMenu();
    // The menu's modes run from 0 to 6. Mode 9 can be selected, but starting it only logs a
    // warning.
    menu.menu->SelectGameMode(9);
    menu.menu->StartMatch();
    EXPECT_TRUE(Warned("game mode 9"));
    // Removes matchmaking and picks a valid mode, so the second half tests the missing port and
    // not the unknown mode.
    matchmakingPort.Unbind(matchmaking);
    menu.menu->SelectGameMode(1);
    menu.menu->StartMatch();
    EXPECT_TRUE(matchmaking.calls.empty());
    EXPECT_FALSE(menu.menu->startPending()) << "nothing was sent, so nothing is pending";
}

TEST_F(MainMenuTest, AStoredThemeWithoutALockFallsBackToNight) {
    ProfileKeys::ThemeNumber.Write(7);
    OpenMenu();
    EXPECT_TRUE(Warned("stored environment theme 7"));
    // Theme 1 is unlocked on screen and written back to the profile, so the bad 7 does not come up
    // again at the next start.
    EXPECT_FALSE(Shown(menu.menu->lockImages[1]));
    EXPECT_EQ(ProfileKeys::ThemeNumber.Read(), 1);
    EXPECT_FALSE(MainLight().enabled());
}

TEST_F(MainMenuTest, GunSoundsStopOthersAndAnUnknownIndexPlaysNothing) {
    OpenMenu();
    MenuSoundController& sounds = *menu.sounds;
    // Goes through the port, the way the loadout panels do, which also checks that the menu bound
    // its sound controller there.
    loadoutMenuPort.Get().PlayGunSound(2);
    EXPECT_TRUE(sounds.gunSounds[2]->isPlaying());
    loadoutMenuPort.Get().PlayGunSound(3);
    EXPECT_FALSE(sounds.gunSounds[2]->isPlaying());
    EXPECT_TRUE(sounds.gunSounds[3]->isPlaying());
    // Gun 3 is still playing at this point. An index outside the list has to stop it as well, so
    // the loop below expects every gun to be silent.
    loadoutMenuPort.Get().PlayGunSound(99);
    loadoutMenuPort.Get().PlayGunSound(-1);
    for (const Ref<AudioSource>& gun : sounds.gunSounds)
        EXPECT_FALSE(gun->isPlaying());
    EXPECT_TRUE(Warned("menu weapon 99 has no gun sound"));

    loadoutMenuPort.Get().PlayClickSound();
    EXPECT_TRUE(sounds.clickSound->isPlaying());
    loadoutMenuPort.Get().BuyFail();
    EXPECT_TRUE(sounds.buyItemFail->isPlaying());
}

TEST_F(MainMenuTest, LoadingHintsDrawFromTheListAndAnEmptyListShowsThePrefix) {
    OpenMenu();
    LoadingHints& hints = *menu.hints;
    hints.gameObject().SetActive(true);
    const std::string& shown = hints.hintText->text;
    // Must hold before the prefix is cut off: substr throws when the prefix is longer than the
    // text.
    ASSERT_EQ(shown.rfind(hints.Prefix, 0), 0u);
    const std::string hint = shown.substr(hints.Prefix.size());
    // Which hint is drawn is not fixed, so the test asks whether it is in the list and not whether
    // it is a particular one.
    EXPECT_NE(std::find(hints.hints.begin(), hints.hints.end(), hint), hints.hints.end());

    // With nothing to draw from, the prefix alone is shown and a warning is logged.
    hints.hints.clear();
    hints.ShowHint();
    EXPECT_EQ(hints.hintText->text, hints.Prefix);
    EXPECT_TRUE(Warned("no hint to show"));
}

TEST_F(MainMenuTest, EmptyLinksAreNeverOpened) {
    OpenMenu();
    GameObject& host = device.world().Create("Ads");
    // Kept inactive while the link is filled in, so that the component starts up with its setting
    // in place.
    host.SetActive(false);
    AdsManager& ads = host.AddComponent<AdsManager>();
    // Only this link is set. The one MoreGames would open stays empty.
    ads.PrivacyPolicyLink = "https://example.test/privacy";
    host.SetActive(true);
    ASSERT_EQ(AdsManager::Instance(), &ads);
    menu.menu->MoreGames();
    EXPECT_TRUE(App().openedUrls.empty());
    // The flag is raised although no page was opened.
    EXPECT_TRUE(ads.showingAd);
    EXPECT_TRUE(Warned("MoreGames: no link is set"));
    menu.menu->PrivacyPolicy();
    // Compares the whole list, so it also confirms that MoreGames opened nothing earlier.
    EXPECT_EQ(App().openedUrls, std::vector<std::string>{"https://example.test/privacy"});
}

TEST_F(MainMenuTest, AMenuBuiltAgainTakesOverItsInstancesAndPorts) {
    OpenMenu();
    MainMenuCntrollor* first = MainMenuCntrollor::instance();
    ASSERT_EQ(first, menu.menu);
    OpenMenu();
    ASSERT_NE(MainMenuCntrollor::instance(), nullptr);
    // Checked against the menu just built and not against first, since a new object may be given
    // the address of a destroyed one.
    EXPECT_EQ(MainMenuCntrollor::instance(), menu.menu);
    EXPECT_EQ(CoinsHandler::instance(), menu.coins);
    EXPECT_EQ(MenuSoundController::instance(), menu.sounds);
    EXPECT_EQ(SelectEnviornment::instance(), menu.environment);
    // The call has to reach the new menu's panel; a port still tied to the old menu would leave
    // this one closed.
    loadoutMenuPort.Get().ShowLowOnCoinsPanel();
    EXPECT_TRUE(Shown(menu.menu->lowOnCoinsPanel));
    // The old menu has to let go of its ports before the new one binds them; otherwise the second
    // binding is logged as a warning.
    EXPECT_FALSE(Warned("bound again"));
}

TEST_F(MainMenuTest, QuitAsksTheApplicationToQuit) {
    OpenMenu();
    menu.menu->QuitGame();
    EXPECT_TRUE(device->quitRequested());
}

TEST(MainMenuContent, ShippedFileReadsAndAnEmptyHintListIsRefused) {
    const MainMenuData& shipped = SharedMainMenuContent();
    EXPECT_GE(shipped.themes.size(), 4u) << "theme 3 lights the character";
    EXPECT_FALSE(shipped.hints.empty());
    EXPECT_EQ(shipped.freeCoinsRewardType, "free_coins");

    // All other sections are filled in, so the empty list of hint texts is the one reason left to
    // refuse this file.
    const MainMenuContentLoad bad = ParseMainMenuContent(R"({
      "themes": [{"name": "a", "lockSprite": "x"}, {"name": "b", "lockSprite": "y"}],
      "quality": {"defaultSprite": "d", "selectedSprite": "s"},
      "hints": {"prefix": "", "texts": []},
      "sounds": {"click": {"clip": "c", "length": 1}, "buySuccess": {"clip": "c", "length": 1},
                 "buyFail": {"clip": "c", "length": 1}, "gunSounds": [{"clip": "g", "length": 1}]},
      "freeCoinsRewardType": "free_coins"})");
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error.find("hints.texts"), std::string::npos) << bad.error;
}

}  // namespace
}  // namespace pinehunt::testing

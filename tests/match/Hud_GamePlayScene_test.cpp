// The "GamePlay" scene on two phones in one room: the HUD with its objects and texts, the
// match manager wired to the HUD's notification texts, a side message through both, and the
// place buttons of the field items.

#include <gtest/gtest.h>

#include "Hud_TestSupport.h"
#include "content/ForestMap.h"
#include "content/GameContent.h"
#include "content/MatchTemplates.h"
#include "platform/engine/ui/Button.h"
#include "platform/net/NetTestWorld.h"
#include "profile/Constants.h"

namespace pinehunt::testing {
namespace {

// Loads the real "GamePlay" scene on two simulated phones in one room and checks that the HUD and
// the match manager come up connected. SetUp registers content, joins the room and loads the scene
// on both; the tests then reach each phone's singletons through On. Later tests push a side
// message, a coin balance and button clicks through that wiring and look at the resulting texts
// and active flags. Static accessors such as UIManager::instance() answer for the phone whose
// DeviceScope is open, so they have to be called inside On.
class GamePlaySceneHud : public ::testing::Test {
  protected:
    // The order matters: content and the tutorial flag come first, then the room, and the scene
    // last, so that the scene starts on phones that are already in the room together.
    void SetUp() override {
        for (size_t i = 0; i < 2; ++i) {
            // Makes phone i the current one until the end of this pass, so the registration and
            // the flag go to that phone and not to the other.
            DeviceScope scope(world_.device(i));
            RegisterGameContent(world_.device(i));
            // Centre messages are held back until the tutorial is complete, so the flag is set
            // before any scene object can run.
            Constants::IsGameplayTutorialComplete(true);
        }
        world_.CreateRoom(0, "hunt");
        world_.JoinRoom(1, "hunt");
        // Lets the join finish on both phones before either loads the scene.
        world_.Settle();
        for (size_t i = 0; i < 2; ++i) {
            DeviceScope scope(world_.device(i));
            world_.device(i).scenes().LoadScene(GamePlayScene::kName);
        }
        // Gives the scene objects and both avatars time to start and to reach the other phone; the
        // tests look things up without waiting further.
        world_.Advance(1.0);
    }
    // The return type is a plain auto, so a result is handed back by value: the lambdas here
    // return pointers, which stay usable after the scope has closed.
    template <typename Fn>
    auto On(size_t i, Fn&& fn) {
        // Has to stay alive while fn runs; a static lookup made after it closes would no longer be
        // tied to phone i.
        DeviceScope scope(world_.device(i));
        return fn();
    }

    // Two devices, indexed 0 and 1 throughout; GoogleTest builds a new fixture for each test, so
    // rooms and scenes are not shared between them.
    NetTestWorld world_{2};
};

TEST_F(GamePlaySceneHud, EveryPhoneHasTheHudWithItsObjectsAndTexts) {
    for (size_t i = 0; i < 2; ++i) {
        UIManager* hud = On(i, [] { return UIManager::instance(); });
        ASSERT_NE(hud, nullptr) << "phone " << i;
        // Holds pointers to the HUD's own Ref members. A failure reports only the position in this
        // list, counted from 0, so "HUD object #2" is buttonZoom; adding an entry in the middle
        // shifts the numbers after it.
        const std::vector<const Ref<GameObject>*> objects = {&hud->placeTrapButton,
                                                             &hud->placeBaitButton,
                                                             &hud->buttonZoom,
                                                             &hud->buttonReload,
                                                             &hud->buttonSwitchWeapon,
                                                             &hud->buttonShoot,
                                                             &hud->buttonSwitchBackfromTrap,
                                                             &hud->buttonEnableTrapPlacement,
                                                             &hud->buttonMedkit,
                                                             &hud->buttonSwitchBackfromBait,
                                                             &hud->buttonEnableBaitPlacement,
                                                             &hud->rewardedButtonGernade,
                                                             &hud->rewardedButtonWeapon,
                                                             &hud->rewardedButtonHeal,
                                                             &hud->coinButtonGernade,
                                                             &hud->coinButtonWeapon,
                                                             &hud->coinButtonHeal,
                                                             &hud->Environment,
                                                             &hud->goggleButtton,
                                                             &hud->weaponPickUpButtton,
                                                             &hud->WatchAdsToUnlockGunBtn,
                                                             &hud->healthUiObj,
                                                             &hud->firstSuccessfulldb,
                                                             &hud->missionSuccessfullPanel,
                                                             &hud->gameOverPanel,
                                                             &hud->controlsObj,
                                                             &hud->tutorialCompleteFinalPanel,
                                                             &hud->micBtn,
                                                             &hud->speakerBtn,
                                                             &hud->chatBtn,
                                                             &hud->spactatePlayerStick,
                                                             &hud->btnRevive,
                                                             &hud->btnReviveCash,
                                                             &hud->gameCompleteNameContent,
                                                             &hud->gameCompleteNameContentInfo,
                                                             &hud->chatTextHistory,
                                                             &hud->chatTextHistoryParent,
                                                             &hud->parentCanvas,
                                                             &hud->spectateButton,
                                                             &hud->lobbyButton,
                                                             &hud->TeamSelectPopup,
                                                             &hud->ChatInputField,
                                                             &hud->safeZone};
        for (size_t k = 0; k < objects.size(); ++k) {
            // A plain expectation, so one run reports every empty slot instead of stopping at the
            // first.
            EXPECT_TRUE(objects[k]->get() != nullptr) << "HUD object #" << k;
        }
        const std::vector<const Ref<Text>*> texts = {&hud->chatText,
                                                     &hud->intractedEnemyName,
                                                     &hud->grenadeAmmo,
                                                     &hud->weaponAmmo,
                                                     &hud->itemPickText,
                                                     &hud->shopCoinsText,
                                                     &hud->CoinsText,
                                                     &hud->trapsInHandText,
                                                     &hud->baitInHandText,
                                                     &hud->healthkitsInHandText,
                                                     &hud->hungerItemInHandText,
                                                     &hud->thirstItemInHandText,
                                                     &hud->playerConnectingStatus,
                                                     &hud->playerCountDisplayer,
                                                     &hud->region,
                                                     &hud->playerInRoom,
                                                     &hud->cointextOnGamecomplete};
        for (size_t k = 0; k < texts.size(); ++k) {
            EXPECT_TRUE(texts[k]->get() != nullptr) << "HUD text #" << k;
        }
        EXPECT_TRUE(hud->intractedEnemyHealth.get() != nullptr);
        EXPECT_TRUE(hud->playerHealth.get() != nullptr);
        EXPECT_TRUE(hud->HudCanvas.get() != nullptr);
        EXPECT_FALSE(hud->objectToDisable.empty());
        EXPECT_FALSE(hud->objectToDisableForSpectating.empty());

        // Compares with the map's own list, so adding a spawn position to the map needs no change
        // here.
        EXPECT_EQ(hud->ItemSpawnPositions.size(), ForestMap::Shared().ItemSpawnPositions().size());
        // Index 22 is the highest one read below, so the list must hold at least 23 entries; the
        // assertion stops the test before an access out of range.
        ASSERT_GT(hud->allItemsInGame.size(), 22u);
        // Items are looked up by their place in this list, so the order is part of the contract:
        // inserting an entry before these would shift the drops.
        EXPECT_EQ(hud->allItemsInGame[18], MatchTemplates::kHealthDrop);
        EXPECT_EQ(hud->allItemsInGame[20], MatchTemplates::kTrapDrop);
        EXPECT_EQ(hud->allItemsInGame[22], MatchTemplates::kGrenadeDrop);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(hud->freeItemsToSpawn.empty());
        for (int index : hud->freeItemsToSpawn) {
            // The cast turns a negative index into a huge unsigned number, so this one comparison
            // rejects values below 0 as well as those past the end.
            EXPECT_LT(static_cast<size_t>(index), hud->allItemsInGame.size());
        }
        // The second half is the name of the room created in SetUp.
        EXPECT_EQ(hud->region->text, "eu / hunt");
        // The 2 counts both phones, so the text also shows that the second one has joined.
        EXPECT_EQ(hud->playerInRoom->text, "2/0");
    }
}

TEST_F(GamePlaySceneHud, TheMatchManagerWritesIntoTheHudsSlots) {
    // Phone 1 joined the room rather than creating it, so this also covers the wiring on a phone
    // that is not the creator.
    GameManager* manager = On(1, [] { return GameManager::instance(); });
    ASSERT_NE(manager, nullptr);
    // Asserted before the slots are used, since the test goes on to index slot 0 directly.
    ASSERT_EQ(manager->SideNoticification.size(), 3u);
    for (const Ref<Text>& slot : manager->SideNoticification)
        ASSERT_TRUE(slot.get() != nullptr);
    ASSERT_TRUE(manager->CenterNoticification.get() != nullptr);
    EXPECT_TRUE(manager->coinupdateTextPanel.get() != nullptr);
    EXPECT_TRUE(manager->coinupdateText.get() != nullptr);
    EXPECT_TRUE(manager->IngameQuestDisplayer.get() != nullptr);
    EXPECT_TRUE(manager->noticificationHeading.get() != nullptr);

    // The message is local to the phone whose scope is open; with all slots free it takes the
    // first one.
    On(1, [&] { manager->ShowSideNoticification("Golem killed"); });
    const Text& first = *manager->SideNoticification[0].get();
    EXPECT_TRUE(first.IsVisible());
    EXPECT_EQ(first.text, "Golem killed");
    // The other phone's HUD is its own.
    GameManager* other = On(0, [] { return GameManager::instance(); });
    ASSERT_NE(other, nullptr);
    // The same slot on phone 0 must still be inactive, which would fail if the two HUDs shared a
    // text or the message were sent through the room.
    EXPECT_FALSE(other->SideNoticification[0]->gameObject().activeSelf());
}

TEST_F(GamePlaySceneHud, CoinTextsShowTheBalanceOnceTheLocalAvatarExists) {
    UIManager* hud = On(0, [] { return UIManager::instance(); });
    ASSERT_NE(hud, nullptr);
    // The coin texts depend on the local avatar, so its absence is reported here rather than as a
    // wrong text further down.
    ASSERT_NE(On(0, [] { return GameManager::myNetworkPlayer(); }), nullptr);
    On(0, [&] {
        // Sets the stored balance inside phone 0's scope; the texts are refreshed by the explicit
        // call that follows, and both must show the same number.
        Constants::Coins(1234);
        hud->UpdateCoinsText();
    });
    EXPECT_EQ(hud->CoinsText->text, "1234");
    EXPECT_EQ(hud->shopCoinsText->text, "1234");
}

// The HUD's TRAP and BAIT buttons bring up their PLACE button only when the placement mode
// was entered (something carried); the last one placed takes it away again.
TEST_F(GamePlaySceneHud, APlaceButtonShowsWhileItsPlacementModeIsOn) {
    // Everything runs in one scope because clicks call handlers that use the current phone's
    // singletons. The lambda returns nothing, which the ASSERT macros need, and a failed one
    // leaves only the lambda.
    On(0, [] {
        UIManager* hud = UIManager::instance();
        GameManager* manager = GameManager::instance();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(GameManager::myNetworkPlayer(), nullptr);
        struct Case {
            const char* name;
            Ref<GameObject> enable, place;
            // A reference to the manager's live counter, so the test can write it through a const
            // Case and read back what the button handlers did to it.
            int32_t& carried;
        };
        const Case cases[] = {
            {"trap", hud->buttonEnableTrapPlacement, hud->placeTrapButton, manager->trapInHand},
            {"bait", hud->buttonEnableBaitPlacement, hud->placeBaitButton, manager->baitInHand}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case starts with the enable button shown, whatever the mode did to it before.
            c.enable->SetActive(true);
            Button* enable = c.enable->GetComponent<Button>();
            Button* place = c.place->GetComponent<Button>();
            ASSERT_NE(enable, nullptr);
            ASSERT_NE(place, nullptr);
            // Sets the count directly, without a pickup, so the first click meets empty pockets
            // and must leave the PLACE button hidden.
            c.carried = 0;
            enable->Click();
            EXPECT_FALSE(c.place->activeSelf()) << "nothing carried: no placement";
            // With exactly one carried, a single click on PLACE takes the count from 1 to 0 and so
            // has to end the mode as well.
            c.carried = 1;
            enable->Click();
            EXPECT_TRUE(c.place->activeSelf());
            // Goes through the button's own click instead of calling the manager, so a PLACE
            // button without its handler would fail on the count.
            place->Click();
            EXPECT_EQ(c.carried, 0);
            EXPECT_FALSE(c.place->activeSelf()) << "the last one placed ends the mode";
            c.enable->SetActive(true);
        }
    });
}

}  // namespace
}  // namespace pinehunt::testing

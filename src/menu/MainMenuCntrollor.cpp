/*
 * Connects the main menu's buttons to the panels, matchmaking, ads and coins. A match starts in
 * two steps: SelectGameMode stores the mode and opens the selection panel, then StartMatch reads
 * that mode and calls matchmaking. While enabled, the component also serves the loadout and reward
 * ports, passing sounds and coin updates on to whichever controllers are live. The chosen
 * environment theme lives in the profile; Start restores it and SelectEnviornmentTheme stores it
 * and updates the scene.
 */
#include "menu/MainMenuCntrollor.h"

#include "menu/CoinsHandler.h"
#include "menu/CustomSelectionManager.h"
#include "menu/LiveInstance.h"
#include "menu/MainMenuPorts.h"
#include "menu/MatchmakingPort.h"
#include "menu/MenuSoundController.h"
#include "menu/MenuWidgets.h"
#include "menu/SelectEnviornment.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "platform/engine/media/Animator.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "profile/StoredKeys.h"
#include "services/AdsManager.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"
#include "services/GenericPopup.h"
#include "services/RateUS_Popup.h"

namespace pinehunt {

namespace {

const LiveInstance<MainMenuCntrollor> g_mainMenuCntrollor;
// Mode and single-player flag are held per device, not in the component, so they outlast a menu
// that is destroyed and built again.
const DeviceLocal<int32_t> g_modeSelected{0};
const DeviceLocal<bool> g_isPlayingSinglePlayer{false};

constexpr const char* kReleaseStart = "ReleasePendingStart";

using MenuWidgets::SetVisible;

}  // namespace

MainMenuCntrollor* MainMenuCntrollor::instance() {
    return g_mainMenuCntrollor.get();
}
int32_t MainMenuCntrollor::modeSelected() {
    return g_modeSelected.get();
}
void MainMenuCntrollor::modeSelected(int32_t mode) {
    g_modeSelected.get() = mode;
}
bool MainMenuCntrollor::isPLayingSinglePlayer() {
    return g_isPlayingSinglePlayer.get();
}
void MainMenuCntrollor::isPLayingSinglePlayer(bool value) {
    g_isPlayingSinglePlayer.get() = value;
}

void MainMenuCntrollor::Awake() {
    g_mainMenuCntrollor.Claim(*this);
    Constants::IsSinglePlayer(false);
}

void MainMenuCntrollor::OnEnable() {
    loadoutMenuPort.Bind(*this, *this);
    menuRewardsPort.Bind(*this, *this);
}

void MainMenuCntrollor::OnDisable() {
    // Unbinds only its own binding; if another menu has bound the port meanwhile, that one keeps
    // it.
    if (loadoutMenuPort.BoundBy(*this)) loadoutMenuPort.Unbind(*this);
    if (menuRewardsPort.BoundBy(*this)) menuRewardsPort.Unbind(*this);
}

void MainMenuCntrollor::OnDestroy() {
    g_mainMenuCntrollor.Release(*this);
}

// The number of lock images defines how many themes exist: with 4 images, 0 to 3 are accepted,
// while -1 or 4 gives the default theme and a warning.
int MainMenuCntrollor::StoredThemeOrDefault() const {
    const int stored = ProfileKeys::ThemeNumber.Read();
    const int themes = static_cast<int>(lockImages.size());
    if (stored >= 0 && stored < themes) return stored;
    Log::Warning("stored environment theme {} is not one of the {} themes; theme {} is used",
                 stored, themes, kDefaultTheme);
    return kDefaultTheme;
}

void MainMenuCntrollor::Start() {
    // Everything is first put in the unselected state, with lock images shown and animators off,
    // and then the one chosen theme is lifted out of it.
    for (size_t i = 0; i < lockImages.size(); ++i)
        SetVisible(lockImages[i], true);
    for (const Ref<Animator>& animator : myAnimators) {
        if (Animator* a = animator.get()) a->setEnabled(false);
    }
    const int theme = StoredThemeOrDefault();
    const auto t = static_cast<size_t>(theme);
    // Both lists are checked again because the default theme may lie beyond a short list, and the
    // animators may be fewer than the lock images.
    if (t < lockImages.size()) SetVisible(lockImages[t], false);
    if (t < myAnimators.size()) {
        if (Animator* a = myAnimators[t].get()) a->setEnabled(true);
    }
    // This also writes the theme back to the profile, so an invalid stored number is replaced by
    // the default and does not warn again at the next start.
    SelectEnviornmentTheme(theme);

    // The flags of the last match are cleared before the summary popup is requested.
    isPLayingSinglePlayer(false);
    Constants::PlayTutorialHuntOnline(false);
    menuSummaryPort.Get().EnableSummeryPopup();
}

void MainMenuCntrollor::OnCustomPlay() {
    SetVisible(CustomOptionsPanel, true);
}

void MainMenuCntrollor::OnPlayWithFriend() {
    SetVisible(PlayWithFriendPanel, true);
}

void MainMenuCntrollor::OnIAmBigfoot() {
    SetVisible(QuickPlayPanel, true);
}

void MainMenuCntrollor::SelectGameMode(int gamemode) {
    modeSelected(gamemode);
    // Choosing a mode again is the player's way back after a start that went nowhere.
    startPending_ = false;
    // Without this, the timer of the abandoned start would still run and could release a newer
    // start too early.
    CancelInvoke(kReleaseStart);
    SetVisible(SelectionPanel, true);
    SetVisible(mainmenuPanel, false);
}

// The checks run from cheapest to binding: the room list needs no matchmaking and opens even while
// a start is pending, an unknown mode is refused, and a repeated press is ignored. The pending
// mark is set last, just before the call.
void MainMenuCntrollor::StartMatch() {
    const int mode = modeSelected();
    if (mode == kModeRoomList) {
        OpenRoomList();
        return;
    }
    if (mode < kModeSinglePlayer || mode > kModeCustomRoom) {
        Log::Warning("StartMatch: game mode {} does not exist; nothing starts", mode);
        return;
    }
    if (startPending_) return;
    MatchmakingPort* matchmaking = matchmakingPort.FindOrReport();
    // Returning before startPending_ is set keeps the button usable: a press made without
    // matchmaking does not block the next one.
    if (matchmaking == nullptr) return;
    startPending_ = true;
    // Nothing here reports how the start went, so the mark clears itself after
    // kStartPendingSeconds; choosing a mode clears it sooner.
    Invoke(kReleaseStart, kStartPendingSeconds, [this] { startPending_ = false; });
    switch (mode) {
        case kModeSinglePlayer:
            matchmaking->PlaySinglePlayerModeDisconnected();
            break;
        case kModeCoop:
            // Coop and bigfoot share the automatic match and differ only in the argument, 0 or 1.
            matchmaking->AutoMatch(0);
            break;
        case kModeIAmBigfoot:
            matchmaking->AutoMatch(1);
            break;
        case kModeFriendRoom:
            matchmaking->CreateRoomPlayWithFriend();
            break;
        case kModeJoinFriend:
            matchmaking->JoinFriendRoom();
            break;
        case kModeCustomRoom:
            matchmaking->CreateRoomCUstom();
            break;
        default:
            break;
    }
}

// Reverses the panel swap made by SelectGameMode, then opens the list with the main menu showing.
void MainMenuCntrollor::OpenRoomList() {
    SetVisible(SelectionPanel, false);
    SetVisible(mainmenuPanel, true);
    SetVisible(roomListPanel, true);
}

// The number is stored before the scene is updated, because ChangeEnviornment is given the value
// read back from the profile. The selection panel and the environment are each optional; the
// choice is stored even if neither is live.
void MainMenuCntrollor::SelectEnviornmentTheme(int id) {
    ProfileKeys::ThemeNumber.Write(id);
    if (CustomSelectionManager* panel = CustomSelectionManager::instance())
        panel->RefreshEnvironmentSelectImages(id);
    if (SelectEnviornment* environment = SelectEnviornment::instance()) {
        environment->ShowThemeLights(id);
        environment->ChangeEnviornment(ProfileKeys::ThemeNumber.Read());
    }
}

void MainMenuCntrollor::RateUs() {
    if (RateUS_Popup* rating = RateUS_Popup::instance()) SetVisible(rating->popUp, true);
}

// The privacy flag picks the link; the name in which serves only the log messages.
void MainMenuCntrollor::OpenLink(const std::string& which, bool privacy) {
    AdsManager* ads = AdsManager::Instance();
    if (ads == nullptr) {
        Log::Warning("{}: no ad manager holds the link", which);
        return;
    }
    ads->showingAd = true;
    const std::string& link = privacy ? ads->PrivacyPolicyLink : ads->moreGamesLink;
    if (link.empty()) {
        Log::Warning("{}: no link is set; nothing opened", which);
        return;
    }
    App().OpenURL(link);
}

void MainMenuCntrollor::MoreGames() {
    OpenLink("MoreGames", false);
}

void MainMenuCntrollor::PrivacyPolicy() {
    OpenLink("PrivacyPolicy", true);
}

void MainMenuCntrollor::ShowAd() {
    adsPort.Get().ShowAds(false);
}

void MainMenuCntrollor::QuitGame() {
    App().Quit();
}

void MainMenuCntrollor::OnRewardedAd(const std::string& rewardType) {
    if (AdsPort* ads = adsPort.FindOrReport()) ads->ShowRewardedAd(rewardType, 0);
}

void MainMenuCntrollor::LogsEvent(const std::string& log) {
    if (AnalyticsPort* analytics = analyticsPort.Find()) analytics->LogEvent(log);
}

// The port calls from here on look up their target each time, so a menu without a sound controller
// or coin display stays quiet and does not fail.
void MainMenuCntrollor::PlayClickSound() {
    if (MenuSoundController* sounds = MenuSoundController::instance()) sounds->PlayClickSound();
}
void MainMenuCntrollor::BuySuccess() {
    if (MenuSoundController* sounds = MenuSoundController::instance()) sounds->BuySuccess();
}
void MainMenuCntrollor::BuyFail() {
    if (MenuSoundController* sounds = MenuSoundController::instance()) sounds->BuyFail();
}
void MainMenuCntrollor::PlayGunSound(int index) {
    if (MenuSoundController* sounds = MenuSoundController::instance()) sounds->PlayGunSound(index);
}
void MainMenuCntrollor::UpdateCoins() {
    if (CoinsHandler* coins = CoinsHandler::instance()) coins->UpdateCoins();
}
void MainMenuCntrollor::ShowLowOnCoinsPanel() {
    SetVisible(lowOnCoinsPanel, true);
}

// The ledger entry is made first, so the refreshed display already includes the free coins when
// the popup appears. The explicit refresh also reaches a coin display that is disabled and so not
// listening to the ledger.
void MainMenuCntrollor::OnFreeCoins() {
    CoinLedger::Change(kFreeCoins, CoinReason::FreeCoins);
    UpdateCoins();
    if (GenericPopup* popup = GenericPopup::instance())
        popup->ShowPopup(kFreeCoinsPopup, kFreeCoinsHeading, kFreeCoinsText, false);
}

void MainMenuCntrollor::ShowTestWeaponUnlocked() {
    SetVisible(testWeaponUnlocked, true);
}

}  // namespace pinehunt

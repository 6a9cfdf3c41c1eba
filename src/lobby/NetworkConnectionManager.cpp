// Start-up, the opening fade, the loading screen, the windows and the hand-over into the
// match scene.
#include "lobby/NetworkConnectionManager.h"

#include <fmt/format.h>

#include "lobby/MenuLinksPort.h"
#include "lobby/zr_GameTexts.h"
#include "lobby/zr_RoomInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Device.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt {

namespace {

// Kept per device and outside the component, so the kick flag outlives the manager that was there
// when it was set and is still readable in the next manager's Awake.
struct Statics {
    Ref<NetworkConnectionManager> instance;
    bool iskicked = false;
};
const DeviceLocal<Statics> g_statics;

void Show(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.get()) o->SetActive(visible);
}

}  // namespace

NetworkConnectionManager* NetworkConnectionManager::instance() {
    return g_statics.get().instance.get();
}

bool NetworkConnectionManager::iskicked() {
    return g_statics.get().iskicked;
}

void NetworkConnectionManager::iskicked(bool value) {
    g_statics.get().iskicked = value;
}

// --- start-up ------------------------------------------------------------------------------

void NetworkConnectionManager::Awake() {
    // The newest manager takes the slot without asking. OnDestroy clears it only for the manager
    // that still holds it, so an older one going away later does no harm.
    g_statics.get().instance = Ref<NetworkConnectionManager>(this);
    isChange = false;
    isShowAds = true;
    App().sleepTimeout = -1;  // the screen stays on in the menu
    // Has to be 1 for the fades: they count down with deltaTime, and with a time scale of 0 left
    // over from a match StartFade's loop would not end.
    Time::setTimeScale(1);

    const bool autoRegion = Constants::IsAutoRegion();
    if (Dropdown* list = ServersDropdown.get()) list->interactable = !autoRegion;
    Show(AutoSerVerCheckbox, autoRegion);

    StartCoroutine(StartFade());

    // RoomNamePrefix is itself the format pattern, hence fmt::runtime: "Room {}" with 57 would
    // give "Room 57". A malformed pattern makes fmt throw at this point.
    hostName = fmt::format(fmt::runtime(RoomNamePrefix), RandomRange::Range(10, 999));
    if (InputField* field = RoomNameField.get()) field->SetTextWithoutNotify(hostName);

    DisableAllWindows();
    // On a return to the menu the settings are already cached, so the texts are filled in at once
    // and StartFade skips its loading block. On the first start StartFade does the same two calls
    // after loading.
    if (zr_GameData::isDataCached()) {
        SetUpGameModes();
        SetUpUI();
    }
    Show(FadeImage, false);
    if (iskicked()) {
        // Cleared as soon as it is read, so one kick shows the panel once and not on every later
        // visit to the menu.
        iskicked(false);
        Show(kickPanel, true);
    }
}

void NetworkConnectionManager::OnEnable() {
    NetworkBehaviour::OnEnable();
    // From here on, room requests such as CreateCustomRoom's reach this manager. The binding
    // follows enabling and disabling, so a disabled manager does not receive them.
    roomOperationsPort.Bind(*this, *this);
}

void NetworkConnectionManager::OnDisable() {
    // Another manager may have bound itself in the meantime; its binding must stay.
    if (roomOperationsPort.BoundBy(*this)) roomOperationsPort.Unbind(*this);
    NetworkBehaviour::OnDisable();
}

void NetworkConnectionManager::OnDestroy() {
    if (instance() == this) g_statics.get().instance = Ref<NetworkConnectionManager>();
}

void NetworkConnectionManager::FixedUpdate() {
    if (!NetworkClient::Current().isConnected() || !zr_GameData::isDataCached()) return;
    // The label is rewritten on every fixed step, so a changed nickname shows up without anyone
    // having to announce it.
    if (Text* label = PlayerNameText.get()) label->text = NetworkClient::Current().nickName();
}

// Opening sequence: cover everything, load the settings if they are not cached, wait half a
// second, fade the black cover out, and only then set the nickname and connect. The loading screen
// is left fully visible at the end; ShowLoadingScreen with autoHide is what fades it.
Routine NetworkConnectionManager::StartFade() {
    if (CanvasGroup* black = BlackScreen.get()) black->setAlpha(1);
    if (CanvasGroup* loading = LoadingScreen.get()) {
        loading->gameObject().SetActive(true);
        loading->setAlpha(1);
    }
    if (Text* caption = LoadingScreenText.get()) caption->text = zr_GameTexts::LoadingLocalContent;
    if (!zr_GameData::isDataCached()) {
        co_await zr_GameData::AsyncLoadData();
        co_await EndOfFrame{};
        zr_GameData* data = zr_GameData::m_Data();
        // m_Data can be null here, when loading gave no settings. The frame rate target then
        // becomes 0, as with Lock60FPS off, and SetUpGameModes leaves the mode list empty.
        App().targetFrameRate = data != nullptr && data->Lock60FPS ? 60 : 0;
        SetUpGameModes();
        SetUpUI();
    }
    co_await WaitForSeconds{0.5f};
    for (float t = 1.0f; t > 0;) {
        t -= Time::deltaTime();
        // The last step usually takes t below 0, for example from 0.010 to -0.006 with a 16 ms
        // frame. A curve with keys holds its first value there, so the fade ends exactly on that
        // value. The cover is looked up again each frame because it may be destroyed while the
        // routine waits.
        if (CanvasGroup* black = BlackScreen.get()) black->setAlpha(fadeCurve.Evaluate(t));
        co_await NextFrame{};
    }
    NetworkClient::Current().SetNickName(playerName);
    ConnectToService();
    GetPlayerName();
}

// Copies just the enabled modes, so positions in GameModes differ from those in the settings file:
// with COOPS disabled, position 0 is IAMBIGFOOT. Code that turns CurrentGameMode into a mode must
// index this list. It has to run before SetUpUI, which looks the mode's name up in it.
void NetworkConnectionManager::SetUpGameModes() {
    GameModes.clear();
    if (zr_GameData* data = zr_GameData::m_Data()) {
        for (const zr_GameData::GameModesEnabled& mode : data->m_GameModesAvailables) {
            if (mode.isEnabled) GameModes.push_back(mode);
        }
    }
}

void NetworkConnectionManager::SetUpUI() {
    ShowRoomSize();
    const std::string mode = ModeDisplayName(CurrentGameMode);
    if (Text* label = GameModeText.get()) label->text = mode;
    if (Text* label = GameModeTextFriend.get()) label->text = mode;
    SetRegionDropdown();
}

void NetworkConnectionManager::ShowRoomSize() {
    // `players` is a position in maxPlayers, not a head count: with sizes 2, 4 and 8, position 1
    // shows 4. A position outside the list leaves the labels as they were.
    if (players < 0 || players >= static_cast<int>(maxPlayers.size())) return;
    const std::string size =
        fmt::format("{0} {1}", maxPlayers[static_cast<size_t>(players)], zr_GameTexts::Players);
    if (Text* label = MaxPlayerText.get()) label->text = size;
    if (Text* label = MaxPlayerTextFriend.get()) label->text = size;
}

std::string NetworkConnectionManager::ModeDisplayName(int position) const {
    // An empty name covers both a bad position and an empty mode list, so SetUpUI can call this
    // even when no settings were loaded.
    if (position < 0 || position >= static_cast<int>(GameModes.size())) return std::string();
    const GameMode mode = GameModes[static_cast<size_t>(position)].m_GameMode;
    switch (mode) {
        case GameMode::COOPS:
            return zr_GameTexts::COOPS;
        case GameMode::IAMBIGFOOT:
            return zr_GameTexts::IAMBIGFOOT;
    }
    return std::string(GameModeName(mode));
}

void NetworkConnectionManager::DisableAllWindows() {
    for (const Ref<GameObject>& window : MenusUI)
        Show(window, false);
}

// --- loading screen and windows ------------------------------------------------------------

Routine NetworkConnectionManager::ShowLoadingScreen(bool autoHide, float showTime) {
    CanvasGroup* screen = LoadingScreen.get();
    if (screen != nullptr) {
        screen->gameObject().SetActive(true);
        screen->setAlpha(1);
    }
    // Before the tutorial is complete, autoHide and showTime have no effect: the routine ends in
    // this branch with the screen still up.
    if (!Constants::IsGameplayTutorialComplete()) {
        // The tutorial's room starts once per visit of the menu, whichever loading screen
        // comes first; later screens stay up over it.
        if (!tutorialStarted_) {
            // Set before the call because StartTutorialMatch may run this manager's matchmaking
            // from inside it; a loading screen raised on that path must not start the tutorial
            // again.
            tutorialStarted_ = true;
            menuLinksPort.Get().StartTutorialMatch();
        }
        co_return;
    }
    if (Animator* bar = loadingBottomBar.get()) {
        bar->SetBool("show", true);
        bar->Play("show", 0);
    }
    // Without autoHide the screen stays up after this point and someone else has to take it down.
    if (!autoHide) co_return;
    co_await WaitForSeconds{showTime};
    if (Animator* anim = lobbyPanelAnim.get()) anim->SetTrigger("Play Main");
    if (Animator* anim = shopButtonAnim.get()) anim->SetTrigger("EntryAnimTrigger");
    if (Animator* bar = loadingBottomBar.get()) bar->SetBool("show", false);
    for (float t = 1.0f; t > 0;) {
        // Doubled speed: t goes from 1 to 0 in half a second of game time, against a full second
        // for the opening fade.
        t -= 2 * Time::deltaTime();
        // Read from the reference again, not from `screen` above, since the object may have been
        // destroyed during the waits.
        if (CanvasGroup* s = LoadingScreen.get()) s->setAlpha(fadeCurve.Evaluate(t));
        co_await NextFrame{};
    }
    if (CanvasGroup* s = LoadingScreen.get()) s->gameObject().SetActive(false);
}

void NetworkConnectionManager::ShowDisconnected() {
    Show(FadeImage, false);
    EnableLoadingCamera(false);
    GameObject* window = DisconnectCauseUI.get();
    if (window == nullptr) return;
    // The window sits in a holder that may be inactive or faded to transparent, and activating the
    // window alone would then show nothing. The holder is therefore switched on and made opaque
    // first.
    if (Transform* parent = window->transform().parent()) {
        GameObject& holder = parent->gameObject();
        holder.SetActive(true);
        if (CanvasGroup* group = holder.GetComponent<CanvasGroup>()) group->setAlpha(1);
    }
    window->SetActive(true);
}

void NetworkConnectionManager::EnableLoadingCamera(bool status) {
    menuLinksPort.Get().SwitchLoadingCamera(status);
}

Routine NetworkConnectionManager::MoveToGameScene() {
    co_await WaitForSeconds{1};
    adsPort.Get().ShowAds(false);
}

void NetworkConnectionManager::ShowAd() {
    // Find gives null when no ads service is bound, and the ad is then skipped.
    if (AdsPort* ads = adsPort.Find()) ads->ShowAds(false);
}

void NetworkConnectionManager::ChangeWScene(const std::string& sceneName) {
    NetworkClient::Current().LoadLevel(sceneName);
}

void NetworkConnectionManager::LogEvent(const std::string& name) {
    if (AnalyticsPort* analytics = analyticsPort.Find()) analytics->LogEvent(name);
}

// --- into the match ----------------------------------------------------------------------

void NetworkConnectionManager::OnJoinedRoom() {
    // The join answers the outstanding room request, so it no longer counts as pending.
    requestPending_ = false;
    NetworkClient& client = NetworkClient::Current();
    client.LoadLevel(gameplaySceneName);
    // Players still in the tutorial get no ad. Bound() is tested so that the analytics event is
    // logged only when an ad was really asked for.
    if (Constants::IsGameplayTutorialComplete() && isShowAds && adsPort.Bound()) {
        adsPort.Get().ShowAds(false);
        LogEvent("interstitial_loadingScreen");
    }
    const NetRoom* room = client.room();
    // A maximum of 0 is treated as no limit; without that test, any room with such a setting would
    // be logged as full.
    if (room != nullptr && room->maxPlayers() > 0 && room->playerCount() >= room->maxPlayers())
        Log::Info("Room '{}' is now full", room->name());
}

void NetworkConnectionManager::OnPlayerEnteredRoom(const NetPlayer& player) {
    Log::Info("Player #{} entered the room", player.actorNumber);
}

}  // namespace pinehunt

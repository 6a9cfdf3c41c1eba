/*
 * Runs the in-match HUD: it sets the widgets up from the room and the game mode, then changes them
 * as the match, the coin ledger and the buttons call in. Awake publishes the instance and Start
 * applies the mode and room options, while the reward port and the ledger subscription last only
 * while the HUD is enabled. Deaths go through the GameFailed routine. Leaving goes through
 * GoToLobby, which drops the network session before the menu loads. Widgets, room, match manager
 * and avatar may each be absent, so the code checks them where it uses them.
 */
#include "match/UIManager.h"

#include <limits>
#include <string>

#include "lobby/PlayerNameRules.h"
#include "match/GameManager.h"
#include "match/HudWidgets.h"
#include "match/LobbyPorts.h"
#include "match/NetworkPlayer.h"
#include "match/PropertiesKeys.h"
#include "match/TutorialPort.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"
#include "profile/GameMode.h"
#include "profile/RewardPorts.h"
#include "services/AdsPort.h"

namespace pinehunt {

namespace {

const DeviceLocal<Ref<UIManager>> g_uiManager;

// The name that ties Invoke to CancelInvoke; both must use this same text or an old timer would
// survive.
constexpr const char* kHideEnemyHealth = "DisableInteractedEnemyHealth";
// Positions in the tutorial's `ui` list, so reordering that list means changing these two numbers.
constexpr int kTutorialHealthIcon = 18;
constexpr int kTutorialBigfootIcon = 19;

std::string CountOfMax(const NetRoom& room) {
    return std::to_string(room.playerCount()) + "/" + std::to_string(room.maxPlayers());
}

// The room's game mode, from the match manager when there is one.
GameMode CurrentGameMode() {
    if (GameManager* manager = GameManager::instance()) return manager->GetGameMode();
    const NetRoom* room = NetworkClient::Current().room();
    if (room == nullptr) return GameMode::COOPS;
    // A missing property, one that is not a string and an unknown name all fall back to COOPS, the
    // mode for which ApplyGameMode only hides the player counter.
    const Value* mode = room->customProperties().Find(Value(PropertiesKeys::GameModeKey));
    const std::string* name = mode != nullptr ? mode->as<std::string>() : nullptr;
    if (name == nullptr) return GameMode::COOPS;
    return GameModeFromName(*name).value_or(GameMode::COOPS);
}

bool IsSinglePlayerGame() {
    // The menu's answer wins when it can be reached, even over the room; otherwise an offline room
    // counts as single player, and no room does not.
    if (MainMenuPort* menu = mainMenuPort.Find()) return menu->IsPlayingSinglePlayer();
    const NetRoom* room = NetworkClient::Current().room();
    return room != nullptr && room->isOffline();
}

void ShowInterstitial() {
    if (AdsPort* ads = adsPort.Find()) ads->ShowAds(false);
}

bool RewardedAdReady() {
    return adsPort.Get().IsRewardedAd(false);
}

// Keeps "no kills known" apart from 0 kills: a missing property or one of another type gives no
// value, which GetSortPlayerByKills treats as a tie.
std::optional<int32_t> KillsOf(const NetPlayer& player) {
    const Value* kills = player.customProperties.Find(Value(PropertiesKeys::KillsKey));
    if (kills == nullptr) return std::nullopt;
    const int32_t* value = kills->as<int32_t>();
    if (value == nullptr) return std::nullopt;
    return *value;
}

}  // namespace

UIManager* UIManager::instance() {
    // The first get reaches the stored Ref, the second its pointer, which is null until a HUD has
    // run Awake.
    return g_uiManager.get().get();
}

// --- Engine hooks -------------------------------------------------------------------------

void UIManager::Awake() {
    // The latest HUD to wake replaces any earlier one. The kill marks below start over with it.
    g_uiManager.get() = Ref<UIManager>(this);
    HudWidgets::SetVisible(Environment, true);
    bigmonsterKillCount = 0;
    gollemKilled = false;
    deamonKilled = false;
    warewolfKilled = false;
    bigfootkilled = false;
    ShowRegion();
}

void UIManager::Start() {
    if (IsSinglePlayerGame()) HudWidgets::SetVisible(spectateButton, false);
    ApplyGameMode();
    ApplyRoomOptions();
    ShowPlayersInRoom();
}

void UIManager::OnEnable() {
    hudRewardsPort.Bind(*this, *this);
    CoinLedger::Subscribe(*this, *this);
}

void UIManager::OnDisable() {
    // Another HUD may have bound the port since, and its binding must survive this one's disable.
    if (hudRewardsPort.BoundBy(*this)) hudRewardsPort.Unbind(*this);
    CoinLedger::Unsubscribe(*this);
}

void UIManager::ShowRegion() {
    const NetworkClient& client = NetworkClient::Current();
    const NetRoom* room = client.room();
    if (room == nullptr) {
        Log::Error("Some issue related cloud region");
        return;
    }
    const std::string& cloud = client.cloudRegion();
    const std::string code = cloud.substr(0, cloud.find('/'));
    // The room's name is its creator's: shown as a name, never as markup.
    HudWidgets::SetText(
        region,
        code + " / " + PlayerNameRules::ForDisplay(room->name(), SafeText::kRoomNameChars, "Room"));
}

void UIManager::ApplyGameMode() {
    const NetRoom* room = NetworkClient::Current().room();
    switch (CurrentGameMode()) {
        case GameMode::IAMBIGFOOT:
            HudWidgets::SetVisible(playerCountDisplayer, true);
            if (room != nullptr) HudWidgets::SetText(playerCountDisplayer, CountOfMax(*room));
            HudWidgets::SetVisible(safeZone, false);
            // Disables the canvas component and leaves its object active, unlike SetVisible on the
            // other widgets.
            if (Canvas* canvas = HudCanvas.get()) canvas->setEnabled(false);
            break;
        case GameMode::COOPS:
            HudWidgets::SetVisible(playerCountDisplayer, false);
            break;
    }
}

void UIManager::ApplyRoomOptions() {
    const NetRoom* room = NetworkClient::Current().room();
    if (room == nullptr) return;
    const Value* offline = room->customProperties().Find(Value(PropertiesKeys::Offline));
    // Voice and chat controls go only when the room carries Offline as true; without the property
    // they stay.
    if (offline != nullptr && offline->get<bool>(false)) {
        HudWidgets::SetVisible(micBtn, false);
        HudWidgets::SetVisible(speakerBtn, false);
        HudWidgets::SetVisible(chatBtn, false);
    }
}

void UIManager::ShowPlayersInRoom() {
    if (const NetRoom* room = NetworkClient::Current().room()) {
        HudWidgets::SetText(playerInRoom, CountOfMax(*room));
    }
}

void UIManager::HideHealOffers() {
    HudWidgets::SetVisible(rewardedButtonHeal, false);
    HudWidgets::SetVisible(coinButtonHeal, false);
}

// --- Enemy-health panel -------------------------------------------------------------------

GameObject* UIManager::EnemyHealthPanel() const {
    // The panel is found through its fill bar: the bar's parent object when it has one, otherwise
    // the bar's own object. Without a bar there is no panel.
    Image* bar = intractedEnemyHealth.get();
    if (bar == nullptr) return nullptr;
    Transform* parent = bar->transform().parent();
    return parent != nullptr ? &parent->gameObject() : &bar->gameObject();
}

void UIManager::ToggleInteractedEnemyHealth(bool status, const std::string& name, float enemyHealth,
                                            float enemyMaxHealth,
                                            const std::string& /*enemyIcon*/) {
    GameObject* panel = EnemyHealthPanel();
    if (panel != nullptr) panel->SetActive(status);
    // Cancelled on hide as well as on show, so a timer from an earlier enemy cannot close a panel
    // opened later. Each new show therefore gets the full kEnemyHealthSeconds.
    CancelInvoke(kHideEnemyHealth);
    if (!status) return;
    HudWidgets::SetText(intractedEnemyName, name);
    if (Image* bar = intractedEnemyHealth.get()) {
        // Health 30 of 120 fills a quarter. A maximum of 0 or less gives an empty bar instead of a
        // division by zero.
        bar->setFillAmount(enemyMaxHealth > 0 ? enemyHealth / enemyMaxHealth : 0.0f);
    }
    Invoke(kHideEnemyHealth, kEnemyHealthSeconds, [this] { DisableInteractedEnemyHealth(); });
}

void UIManager::DisableInteractedEnemyHealth() {
    if (GameObject* panel = EnemyHealthPanel()) panel->SetActive(false);
}

// --- Texts and chat -----------------------------------------------------------------------

void UIManager::UpdateCoinsText() {
    // Coin changes can arrive before the match manager or the local player exists; until both do,
    // the texts keep what they show.
    if (GameManager::instance() == nullptr || GameManager::myNetworkPlayer() == nullptr) return;
    const std::string coins = std::to_string(Constants::Coins());
    HudWidgets::SetText(shopCoinsText, coins);
    HudWidgets::SetText(CoinsText, coins);
}

void UIManager::OnCoinsChanged(const CoinChange&) {
    UpdateCoinsText();
}

void UIManager::ShowMessage(const std::string& message, const std::string& senderName) {
    const std::string line = senderName + " : " + message;
    if (Text* text = chatText.get()) {
        text->text = line;
        // Switching off and on again makes anything that starts on enable start afresh for each
        // message, even if the previous one is still showing.
        text->gameObject().SetActive(false);
        text->gameObject().SetActive(true);
    }

    GameObject* model = chatTextHistory.get();
    GameObject* parent = chatTextHistoryParent.get();
    // The history is optional: the latest message has already been shown above when its model or
    // parent is missing.
    if (model == nullptr || parent == nullptr) return;
    // The engine copies no objects, so the history line is rebuilt from the model's parts.
    World& world = gameObject().world();
    GameObject& copy = world.Create(model->name());
    copy.setLayer(model->layer());
    copy.transform().SetParent(&parent->transform(), false);
    // Only the properties copied here and below reach a history line, so a new visual setting on
    // the model has to be added by hand.
    if (const RectTransform* shape = model->GetComponent<RectTransform>()) {
        RectTransform& own = copy.AddComponent<RectTransform>();
        own.setSizeDelta(shape->sizeDelta());
    }
    Text& label = copy.AddComponent<Text>();
    if (const Text* look = model->GetComponent<Text>()) {
        label.color = look->color;
        label.fontSize = look->fontSize;
        label.alignment = look->alignment;
        label.supportRichText = look->supportRichText;
        label.raycastTarget = look->raycastTarget;
    }
    label.text = line;
    // The model's own active state is not copied, so a hidden model still yields visible lines.
    copy.SetActive(true);
}

// --- Death and end of match ---------------------------------------------------------------

void UIManager::PlayerDead(const std::string& /*msg*/, bool isActive, int /*type*/) {
    // The controls react at once, while the rest of the death screen waits in GameFailed.
    HudWidgets::SetVisible(controlsObj, isActive);
    StartCoroutine(GameFailed(isActive));
}

void UIManager::BigFootDead(const std::string& /*msg*/, bool isActive, int /*type*/) {
    HudWidgets::SetVisible(controlsObj, isActive);
    StartCoroutine(GameFailed(isActive));
}

Routine UIManager::GameFailed(bool isActive) {
    co_await WaitForSeconds{kGameOverDelay};
    // Looked up after the wait, because the avatar may have changed or gone during it. The routine
    // does not suspend again, so the pointer is not carried over another wait.
    NetworkPlayer* avatar = GameManager::myNetworkPlayer();
    if (avatar != nullptr) avatar->gameObject().SetActive(false);

    // Exactly one revive button shows: the ad one for an offline game with an ad ready, the cash
    // one otherwise. Online, the ad port is not even asked.
    const bool adRevive = NetworkClient::Current().offlineMode() && RewardedAdReady();
    HudWidgets::SetVisible(btnRevive, adRevive);
    HudWidgets::SetVisible(btnReviveCash, !adRevive);
    // Only a call with isActive false opens the panel; true still hides the avatar and sets the
    // revive buttons.
    if (!isActive) HudWidgets::SetVisible(gameOverPanel, true);

    if (avatar != nullptr) {
        if (FirstPersonBody* body = avatar->body()) {
            if (Canvas* own = body->gameObject().GetComponentInChildren<Canvas>(true)) {
                own->setEnabled(false);
            }
        }
    }
    for (const Ref<GameObject>& object : objectToDisable) {
        // The inverse of isActive: these objects show for false and hide for true.
        HudWidgets::SetVisible(object, !isActive);
    }
}

void UIManager::GameCompletedDBFinal() {
    HudWidgets::SetVisible(missionSuccessfullPanel, true);
    // The closing tutorial panel comes on top of the success panel, and needs both the tutorial
    // hunt and a completed tutorial.
    if (Constants::PlayTutorialHuntOnline() && Constants::IsGameplayTutorialComplete()) {
        HudWidgets::SetVisible(tutorialCompleteFinalPanel, true);
    }
    ShowInterstitial();
}

void UIManager::GoToLobby(bool showAds) {
    if (returningToMenu_) return;
    // Raised before any other step, so a second press returns at once and cannot load the menu
    // twice.
    returningToMenu_ = true;
    isLeftLobby = true;

    NetworkClient& client = NetworkClient::Current();
    // The room is left while the connection still stands, then the connection is closed. Each step
    // is skipped when there is nothing to leave or close.
    if (client.inRoom()) client.LeaveRoom();
    if (client.isConnected()) client.Disconnect();
    if (!StartCoroutine(LoadMenuNextFrame()).valid()) {
        // An inactive HUD cannot wait a frame; the scene change is deferred anyway.
        Scenes::LoadSceneAsync(kMenuScene);
    }
    // Asked for last, when the menu load is already arranged and no longer depends on the ad.
    if (showAds) ShowInterstitial();
}

Routine UIManager::LoadMenuNextFrame() {
    co_await NextFrame{};
    Scenes::LoadSceneAsync(kMenuScene);
}

void UIManager::GamePaused(bool active) {
    // Only records the state; time and input are not changed here.
    isGamePaused = active;
}

void UIManager::DoubleReward() {
    adsPort.Get().ShowRewardedAd(kDoubleRewardType, rewardValue);
}

void UIManager::DisableHealthIconBigfootTutorial() {
    TutorialPort& tutorial = tutorialPort.Get();
    for (int index : {kTutorialHealthIcon, kTutorialBigfootIcon}) {
        // Null entries are skipped, so the call does nothing when no tutorial is bound, as the
        // null port returns null for every index.
        if (GameObject* object = tutorial.TutorialUi(index)) object->SetActive(false);
    }
}

// A three-way comparison that puts more kills first: kills of 3 and 7 give 4, and the positive
// result places player2 ahead. If either count is unknown the two compare as equal.
int UIManager::GetSortPlayerByKills(const NetPlayer& player1, const NetPlayer& player2) {
    const std::optional<int32_t> kills1 = KillsOf(player1);
    const std::optional<int32_t> kills2 = KillsOf(player2);
    if (!kills1 || !kills2) return 0;
    // Subtracted in 64 bits and clamped below, since a wrapped difference would flip the order:
    // 2000000000 against -2000000000 gives 4000000000, returned as the largest int.
    const int64_t difference = static_cast<int64_t>(*kills2) - *kills1;
    if (difference > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (difference < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(difference);
}

}  // namespace pinehunt

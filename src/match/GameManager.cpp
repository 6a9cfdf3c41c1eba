// Match start, the room callbacks, the game mode and the team reads of the match manager.

#include "match/GameManager.h"

#include <algorithm>

#include "lobby/PlayerNameRules.h"
#include "lobby/zr_GameData.h"
#include "match/HudWidgets.h"
#include "match/InMatchQuestsPort.h"
#include "match/LobbyPorts.h"
#include "match/NetworkPlayer.h"
#include "match/PopulationPort.h"
#include "match/PropertiesKeys.h"
#include "match/TutorialPort.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Camera.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/voice/VoiceRecorder.h"
#include "profile/Constants.h"
#include "profile/RewardPorts.h"

namespace pinehunt {

namespace {
// Opens the match for the local player, reacts to players coming and going, and answers questions
// about game mode, teams, avatars and the rendering camera. Awake does the setup and sets started_
// at its end; Start and OnEnable do their work only if that point was reached. Team names live in
// the players' networked properties, and GetTeam and myTeam read them from there, while
// GetPlayerTeam asks the local avatar. wasAlreadyMaster links Awake to OnPlayerLeftRoom, so that a
// client promoted during the match restarts the bots a single time.
const DeviceLocal<Ref<GameManager>> g_gameManager;
const DeviceLocal<Ref<NetworkPlayer>> g_myNetworkPlayer;
}  // namespace

GameManager* GameManager::instance() {
    return g_gameManager.get().get();
}

NetworkPlayer* GameManager::myNetworkPlayer() {
    return g_myNetworkPlayer.get().get();
}

void GameManager::setMyNetworkPlayer(NetworkPlayer* player) {
    g_myNetworkPlayer.get() = Ref<NetworkPlayer>(player);
}

NetworkView* GameManager::view() const {
    return GetComponent<NetworkView>();
}

// --- Match start ---------------------------------------------------------------------------

void GameManager::Awake() {
    NetworkClient& client = NetworkClient::Current();
    // Remembers the role at match start. OnPlayerLeftRoom compares it with the current role to
    // recognise a promotion.
    wasAlreadyMaster = client.isMasterClient();
    if (Constants::IsGameplayTutorialComplete()) Constants::run().cameFromGameplay = true;
    // Leaving here keeps started_ false and the instance unset, so Start does nothing, OnEnable
    // binds no ports, and other code finds no match manager while the menu loads.
    if (!client.isConnected()) {
        Log::Warning("the match opened without a connection: back to the menu");
        Device::current().scenes().LoadScene("Menu");
        return;
    }
    g_gameManager.get() = Ref<GameManager>(this);
    nameOfKilledPlayers.clear();
    VoiceRecorder = Ref<pinehunt::VoiceRecorder>(
        gameObject().world().FindObjectOfType<pinehunt::VoiceRecorder>(true));
    RegisterRemoteCalls();
    BindPorts();

    InitPlayer(Team::FPS);
    myTeam(std::string(TeamName(Team::FPS)));
    if (Constants::IsGameplayTutorialComplete()) {
        Invoke("InitIngameQuest", kIngameQuestDelay, [this] { InitIngameQuest(); });
    } else {
        HudWidgets::SetVisible(IngameQuestDisplayer, false);
    }
    SendMatchStartKillValues();
    ResetMatchCounters();
    started_ = true;
}

void GameManager::Start() {
    if (!started_) return;
    if (resetAIPending_) {
        resetAIPending_ = false;
        populationPort.FindOrReport();
    }
    if (Constants::PlayTutorialHuntOnline() && Constants::IsSinglePlayer() &&
        !Constants::IsGameplayTutorialComplete()) {
        tutorialPort.Get().StartGameplayTutorial();
    }
}

void GameManager::OnEnable() {
    NetworkBehaviour::OnEnable();
    // Covers enabling again after OnDisable has released the ports, since Awake runs only once.
    if (started_) BindPorts();
}

void GameManager::OnDisable() {
    UnbindPorts();
    NetworkBehaviour::OnDisable();
}

void GameManager::OnDestroy() {
    if (g_gameManager.get().get() == this) g_gameManager.get().reset();
}

void GameManager::RegisterRemoteCalls() {
    // The handlers are registered on the view of this same object, so a scene without one is
    // treated as fatal at once and not left to lose calls later.
    NetworkView* v = view();
    if (v == nullptr) {
        Fatal("the match manager's object has no NetworkView: its remote calls cannot arrive");
    }
    v->RegisterRpc("RevivePlayer", this, &GameManager::RevivePlayer);
    v->RegisterRpc("AddMyNameToKilledPlayer", this, &GameManager::AddMyNameToKilledPlayer);
    v->RegisterRpc("RPC_ConvertToBigfoot", this, &GameManager::RPC_ConvertToBigfoot);
}

void GameManager::BindPorts() {
    matchRewardsPort.Bind(*this, *this);
    inMatchQuestsPort.Bind(*this, *this);
}

void GameManager::UnbindPorts() {
    // The two ports are checked separately, so a binding that another manager has since made on
    // either of them survives.
    if (matchRewardsPort.BoundBy(*this)) matchRewardsPort.Unbind(*this);
    if (inMatchQuestsPort.BoundBy(*this)) inMatchQuestsPort.Unbind(*this);
}

void GameManager::SendMatchStartKillValues() {
    // The zeros go out together in one table, so kill values left from an earlier match do not
    // carry over into this one.
    PropertyTable values;
    for (std::string_view key : PropertiesKeys::MatchKillValues)
        values.Set(Value(key), Value(0));
    NetworkClient::Current().SetLocalPlayerProperties(values);
}

void GameManager::ResetMatchCounters() {
    Constants::ResetMatchTallies();
    TotalIngamekillCountBear = 0;
    TotalIngamekillCountFeralPig = 0;
    TotalIngamekillCountWolf = 0;
    TotalIngamekillCountPlayer = 0;
}

// --- Room callbacks --------------------------------------------------------------------------

void GameManager::HideConnectionNotice() {
    // Both room callbacks call this first. Without the cancel, the timer of an earlier arrival
    // would still be running and would hide the next player's notice too soon.
    CancelInvoke("HideConnectionNotice");
    if (UIManager* hud = UIManager::instance()) {
        HudWidgets::SetVisible(hud->playerConnectingStatus, false);
    }
}

void GameManager::OnPlayerEnteredRoom(const NetPlayer& player) {
    HideConnectionNotice();
    UIManager* hud = UIManager::instance();
    if (hud == nullptr) return;
    HudWidgets::SetText(hud->playerConnectingStatus,
                        PlayerNameRules::ForDisplay(player.nickName) + " Connected");
    HudWidgets::SetVisible(hud->playerConnectingStatus, true);
    // The HUD is fetched again when the timer fires, because the one found above may be gone by
    // then.
    Invoke("HideConnectionNotice", kConnectedNoticeSeconds, [this] {
        if (UIManager* h = UIManager::instance()) {
            HudWidgets::SetVisible(h->playerConnectingStatus, false);
        }
    });
    if (const NetRoom* room = NetworkClient::Current().room()) {
        HudWidgets::SetText(hud->playerInRoom, std::to_string(room->playerCount()) + "/" +
                                                   std::to_string(room->maxPlayers()));
    }
}

void GameManager::OnPlayerLeftRoom(const NetPlayer& player) {
    HideConnectionNotice();
    if (UIManager* hud = UIManager::instance()) {
        HudWidgets::SetText(hud->playerConnectingStatus,
                            PlayerNameRules::ForDisplay(player.nickName) + " Disconnected");
        HudWidgets::SetVisible(hud->playerConnectingStatus, true);
    }
    // Bots and creatures are room objects and stay; only their behaviour has to start
    // again under the new master, once.
    if (NetworkClient::Current().isMasterClient() && !wasAlreadyMaster) {
        wasAlreadyMaster = true;
        populationPort.Get().RestartBots();
    }
}

void GameManager::OnPlayerPropertiesUpdate(const NetPlayer& player, const PropertyTable&) {
    if (!player.isLocal) return;
    UpdateQuest(player);
}

void GameManager::OnLeftRoom() {
    UIManager* hud = UIManager::instance();
    if (hud == nullptr) {
        Log::Warning("the room was left without a match HUD: back to the menu");
        Device::current().scenes().LoadScene("Menu");
        return;
    }
    // Copied before GoToLobby runs, so the decision below rests on how the room was left and not
    // on anything that call may change. A departure without the button is recorded as a kick.
    const bool leftThroughButton = hud->isLeftLobby;
    hud->GoToLobby(false);
    if (leftThroughButton) return;
    kickedFlagPort.Get().MarkKicked();
}

// --- Game mode and teams ---------------------------------------------------------------------

GameMode GameManager::GetGameMode() {
    const NetworkClient& client = NetworkClient::Current();
    const NetRoom* room = client.room();
    if (room == nullptr) return GameMode::COOPS;
    if (isGameModeSet) return mGameMode;
    const Value* value = room->customProperties().Find(Value(PropertiesKeys::GameModeKey));
    if (value == nullptr || !value->is<std::string>()) return GameMode::COOPS;
    const std::optional<GameMode> mode = GameModeFromName(*value->as<std::string>());
    if (!mode) return GameMode::COOPS;
    mGameMode = *mode;
    isGameModeSet = true;
    return mGameMode;
}

// An empty result covers no player given, no connection, no room, a player who is not in the room,
// and a team property that is missing or not a string. GetTeamEnum turns all of these into
// Team::None.
std::optional<std::string> GameManager::GetTeam(std::optional<PlayerRef> p) const {
    const NetworkClient& client = NetworkClient::Current();
    if (!p || !client.isConnected() || client.room() == nullptr) return std::nullopt;
    const NetPlayer* player = client.room()->GetPlayer(p->actorNumber);
    if (player == nullptr) return std::nullopt;
    const Value* team = player->customProperties.Find(Value(PropertiesKeys::TeamKey));
    if (team == nullptr || !team->is<std::string>()) return std::nullopt;
    return *team->as<std::string>();
}

Team GameManager::GetTeamEnum(std::optional<PlayerRef> p) const {
    const std::optional<std::string> team = GetTeam(p);
    return team ? TeamFromName(*team) : Team::None;
}

// Takes the team from the avatar and not from the player property, so it is Team::None until
// setMyNetworkPlayer has supplied one, even if myTeam() already returns a name.
Team GameManager::GetPlayerTeam() {
    const NetworkPlayer* local = myNetworkPlayer();
    return local != nullptr ? local->myTeam : Team::None;
}

NetworkPlayer* GameManager::GetNetWorkPlayer(PlayerRef player) {
    GameManager* manager = instance();
    if (manager == nullptr) return nullptr;
    for (const Ref<NetworkPlayer>& entry : manager->playersList) {
        NetworkPlayer* avatar = entry.get();
        // Entries whose avatar or view is gone may remain in the list, so both are tested before
        // the owner is compared.
        if (avatar == nullptr || avatar->PV.get() == nullptr) continue;
        if (avatar->PV->ownerActorNumber() == player.actorNumber) return avatar;
    }
    return nullptr;
}

// Unlike GetTeam, this needs no room, and it reports a missing team as an empty string.
std::string GameManager::myTeam() const {
    const NetPlayer* local = NetworkClient::Current().localPlayer();
    if (local == nullptr) return "";
    const Value* team = local->customProperties.Find(Value(PropertiesKeys::TeamKey));
    return team != nullptr && team->is<std::string>() ? *team->as<std::string>() : "";
}

void GameManager::myTeam(const std::string& team) {
    NetworkClient::Current().SetLocalPlayerPropertyLocally(Value(PropertiesKeys::TeamKey),
                                                           Value(team));
}

bool GameManager::IsMasterClient() const {
    return NetworkClient::Current().isMasterClient();
}

Camera* GameManager::CameraRendered() const {
    if (Camera* stored = cameraRender.get()) return stored;
    return Camera::current();
}

// An active camera gives way only to a greater depth. With depth 1 stored, offers of 0 or 1 are
// ignored and 2 replaces it. A stored camera that is disabled gives way to any offer, and passing
// null clears the choice, after which the getter falls back to the engine's current camera.
void GameManager::CameraRendered(Camera* camera) {
    Camera* stored = cameraRender.get();
    if (stored != nullptr && camera != nullptr && stored->isActiveAndEnabled() &&
        stored->depth >= camera->depth) {
        return;
    }
    cameraRender = Ref<Camera>(camera);
}

}  // namespace pinehunt

// Spawning, equipping, spectating, revival and the Bigfoot conversion of the local player.

#include <algorithm>
#include <array>

#include "lobby/zr_GameData.h"
#include "match/GameManager.h"
#include "match/HudWidgets.h"
#include "match/LobbyPorts.h"
#include "match/NetworkPlayer.h"
#include "match/PopulationPort.h"
#include "match/PropertiesKeys.h"
#include "match/UIManager.h"
#include "match/WeaponPorts.h"
#include "platform/engine/Engine.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RpcSender.h"
#include "profile/Constants.h"

namespace pinehunt {

namespace {

// Where a revived avatar appears, relative to the body that fell.
constexpr Vector3 kReviveOffset{0, 2, 1};
// How high above its spawn point a spectator rig is placed.
constexpr float kSpectatorHeight = 5;
// The control buttons a Bigfoot player keeps (shown) and loses (hidden).
constexpr int kBigfootShownButton = 0;
// Button numbers of the control layout, used only by RPC_ConvertToBigfoot through the layout port.
// The HUD's own objects, such as the trap and bait buttons, are hidden separately there.
constexpr std::array<int, 7> kBigfootHiddenButtons = {3, 4, 6, 7, 8, 10, 15};

// Returns an empty string when the settings asset is absent. RefreshInstance takes an empty
// template as a refusal to spawn, so callers can pass the result straight on.
std::string Player1Template() {
    zr_GameData* data = zr_GameData::Instance();
    if (data == nullptr) {
        Log::Error("no game-settings asset: the player avatar template is unknown");
        return "";
    }
    return data->Player1;
}

}  // namespace

// Serves revivals too: ReviveMe calls it, and RefreshInstance tells the cases apart by whether a
// local avatar still exists.
void GameManager::InitPlayer(Team team) {
    RefreshInstance(Player1Template(), team);
}

// The team does not affect the choice. Passing true for sequencial also moves the shared cursor
// currentFPSSpawnPoint, so asking for a point is then not a pure query.
std::optional<Vector3> GameManager::GetAnTeamSpawnPoint(Team /*team*/, bool sequencial) {
    const std::optional<size_t> index = ChooseSpawnPoint(sequencial);
    if (!index) return std::nullopt;
    return FPSSpawnPoint[*index];
}

// Returns an index rather than a position because RefreshInstance may overwrite the chosen entry
// before using it. Past the empty check, count is at least 1, which the modulo below relies on.
std::optional<size_t> GameManager::ChooseSpawnPoint(bool sequencial) {
    if (FPSSpawnPoint.empty()) {
        Log::Error("content error: the match scene has no hunter spawn point");
        return std::nullopt;
    }
    const int count = static_cast<int>(FPSSpawnPoint.size());
    // Until the tutorial is complete the answer is the first point, whatever the mode, and the
    // cursor does not move.
    if (!Constants::IsGameplayTutorialComplete()) return 0;
    if (sequencial) {
        // The clamp keeps a negative cursor from giving a negative index. With three points and a
        // cursor of -1 the results run 1, 2, 0, 1.
        currentFPSSpawnPoint = (std::max(currentFPSSpawnPoint, 0) + 1) % count;
        return static_cast<size_t>(currentFPSSpawnPoint);
    }
    return static_cast<size_t>(Device::current().random().Range(0, count));
}

// Replaces the local avatar, or creates the first one, then announces the team, resets the bots
// and schedules the weapons. The template and spawn point are checked before the old avatar is
// destroyed, so a refusal at those checks leaves it in place.
void GameManager::RefreshInstance(const std::string& avatarTemplate, Team team) {
    if (avatarTemplate.empty()) {
        Log::Error("content error: no player avatar template; the player cannot spawn");
        return;
    }
    const std::optional<size_t> pointIndex = ChooseSpawnPoint(false);
    if (!pointIndex) return;

    NetworkClient& client = NetworkClient::Current();
    NetworkPlayer* previous = myNetworkPlayer();
    if (previous != nullptr) {
        // A revive: the new avatar appears where the old one fell, and the spawn point
        // keeps that place for the rest of the match.
        const FirstPersonBody* body = previous->body();
        // Must be read before Destroy below. The body has its own transform, so its position is
        // preferred to the avatar root's. A body that fell at (10, 0, 4) gives a new point of (10,
        // 2, 5).
        const Vector3 fell =
            body != nullptr ? body->transform().position() : previous->transform().position();
        FPSSpawnPoint[*pointIndex] = fell + kReviveOffset;
        client.Destroy(previous->gameObject());
    }
    // Read after the possible overwrite above, so a revive uses the place of the fall and a first
    // spawn uses the scene's point.
    const Vector3 point = FPSSpawnPoint[*pointIndex];

    GameObject* created = client.Instantiate(avatarTemplate, point, Math::Identity());
    if (created == nullptr) {
        Log::Error("the player avatar '{}' could not be created", avatarTemplate);
        // On a revive the previous avatar has already been destroyed by now, so the local player
        // is cleared instead of still referring to it.
        setMyNetworkPlayer(nullptr);
        return;
    }
    NetworkPlayer* avatar = created->GetComponent<NetworkPlayer>();
    if (avatar == nullptr) {
        Fatal("content error: the avatar template '" + avatarTemplate + "' has no NetworkPlayer");
    }
    // Has to come before SetPlayerTeam and the delayed equip, since both find the avatar through
    // myNetworkPlayer().
    setMyNetworkPlayer(avatar);

    const int turn = Device::current().random().Range(0, 360);
    if (FirstPersonBody* body = avatar->body()) {
        // The body's transform is set as well as the avatar's, then turned by a random whole
        // number of degrees about the vertical axis.
        body->transform().setPosition(point);
        body->transform().Rotate(Vector3(0, static_cast<float>(turn), 0));
    }

    SetPlayerTeam(team);
    ResetAI();
    // The callback looks the weapon set up again when it fires, so it equips whichever avatar is
    // local at that moment.
    Invoke("EquipWeaponDelayed", kEquipDelay, [this] { EquipWeaponDelayed(); });
}

// Publishes the team in two ways: a buffered RPC on the avatar's view and a property of the local
// player. Without an avatar only the RPC is skipped; the property is still set.
void GameManager::SetPlayerTeam(Team team) {
    NetworkPlayer* local = myNetworkPlayer();
    NetworkClient& client = NetworkClient::Current();
    if (local == nullptr || local->PV.get() == nullptr) {
        Log::Error("the team cannot be announced: there is no local avatar");
    } else {
        local->PV->RPC("RPC_SetTeam", RpcTarget::AllBuffered, RpcBuffering::State,
                       static_cast<int32_t>(team), client.nickName());
    }
    PropertyTable change;
    change.Set(Value(PropertiesKeys::TeamKey), Value(TeamName(team)));
    client.SetLocalPlayerProperties(change);
}

void GameManager::JoinTeam(int id) {
    // Ids other than 1 and 2 become Team::None, and the player is still spawned with that team.
    const Team team = id == 2 ? Team::BIGFOOT : id == 1 ? Team::FPS : Team::None;
    PropertyTable change;
    change.Set(Value(PropertiesKeys::TeamKey), Value(TeamName(team)));
    // Set ahead of the spawn, so the property changes even if RefreshInstance refuses. A
    // successful spawn sets it again through SetPlayerTeam.
    NetworkClient::Current().SetLocalPlayerProperties(change);
    RefreshInstance(Player1Template(), team);
}

// Before the manager has started, a reset is only remembered in resetAIPending_; several early
// requests collapse into that one flag.
void GameManager::ResetAI() {
    if (!started_) {
        resetAIPending_ = true;
        return;
    }
    populationPort.Get().ResetBots();
}

WeaponSet* GameManager::LocalWeapons() const {
    NetworkPlayer* local = myNetworkPlayer();
    return local != nullptr ? local->weapons() : nullptr;
}

// An empty camo means the stored camouflage. Zero is a real value and is applied as camouflage 0.
void GameManager::ApplyCamouflage(Weapon& weapon, std::optional<int> camo) {
    CamouflagePort& camouflage = camouflagePort.Get();
    if (camo) {
        camouflage.ApplyCamo(weapon, *camo);
    } else {
        camouflage.ApplyStoredCamo(weapon);
    }
}

// Tries three sources in order: the weapons held in weapon0 and weapon1, then a weapon on test,
// then the equipped weapon from the profile. The first that applies ends the method.
void GameManager::EquipWeaponDelayed() {
    WeaponSet* weapons = LocalWeapons();
    if (weapons == nullptr) {
        Log::Error("no local weapon set to equip");
        return;
    }
    auto give = [&](int slot, std::optional<int> camo) -> bool {
        Weapon* weapon = weapons->weapon(slot);
        if (weapon == nullptr) return false;
        weapons->SetOwned(slot, true);
        ApplyCamouflage(*weapon, camo);
        return true;
    };

    if (weapon0 >= 0) {
        // Weapons kept from before a revive: the default weapon of slot 1 is given up.
        if (weapons->weapon(1) != nullptr) weapons->SetOwned(1, false);
        // Runs after slot 1 is given up, so if weapon0 or weapon1 is itself 1, that slot is owned
        // again.
        give(weapon0, weaponCamo0);
        if (weapon1 != -1) give(weapon1, weaponCamo1);
        weapons->SelectWeapon(weapon0);
        weapons->RecountWeapons();
        return;
    }
    if (const std::optional<WeaponTestOfferPort::TestWeapon> test =
            weaponTestOfferPort.Get().TestingWeapon()) {
        Weapon* weapon = weapons->weapon(test->gameplayWeaponIndex);
        // A test offer whose slot holds no weapon falls through to the equipped weapon below.
        if (weapon != nullptr) {
            weapons->SetOwned(test->gameplayWeaponIndex, true);
            weapons->SelectWeapon(test->gameplayWeaponIndex);
            weapons->RecountWeapons();
            ApplyCamouflage(*weapon, test->camoIndexToTest);
            return;
        }
    }
    const int slot = Constants::CurrentWeaponEquipped();
    Weapon* weapon = weapons->weapon(slot);
    if (weapon == nullptr) return;
    weapons->SetOwned(slot, true);
    weapons->SelectWeapon(slot);
    weapons->RecountWeapons();
    ApplyCamouflage(*weapon, std::nullopt);
}

// --- Spectating --------------------------------------------------------------------------------

void GameManager::Spactate() {
    UIManager* hud = UIManager::instance();
    if (hud != nullptr) {
        // Hiding comes before showing, so the controls and the spectator stick end up visible even
        // if the list contains them.
        for (const Ref<GameObject>& o : hud->objectToDisableForSpectating) {
            HudWidgets::SetVisible(o, false);
        }
        HudWidgets::SetVisible(hud->controlsObj, true);
        HudWidgets::SetVisible(hud->spactatePlayerStick, true);
    }
    zr_GameData* data = zr_GameData::Instance();
    if (data == nullptr) {
        Log::Error("no game-settings asset: the spectator template is unknown");
    } else {
        // The rig does not depend on the HUD; it is requested even when there is none.
        SpactatePlayer(data->SpactatePlayer);
    }
    if (hud != nullptr) hud->DisableInteractedEnemyHealth();
}

void GameManager::SpactatePlayer(const std::string& spectatorTemplate) {
    const NetRoom* room = NetworkClient::Current().room();
    // The player count serves as the index: two players in the room select entry 2, the third
    // point, and no room selects entry 0. The count must therefore be below the number of points.
    const int index = room != nullptr ? room->playerCount() : 0;
    if (index < 0 || index >= static_cast<int>(FPSSpawnPoint.size())) {
        Log::Error("content error: no hunter spawn point {} for the spectator (the scene has {})",
                   index, FPSSpawnPoint.size());
        return;
    }
    const Vector3 at = FPSSpawnPoint[static_cast<size_t>(index)] + Vector3(0, kSpectatorHeight, 0);
    if (Device::current().templates().Instantiate(spectatorTemplate, at) == nullptr) {
        Log::Error("the spectator '{}' could not be created", spectatorTemplate);
    }
}

void GameManager::SetUpSpectating(GameObject& obj) {
    // Looks the spectated player up among the dead; nothing is changed by it.
    const NetworkView* v = obj.GetComponent<NetworkView>();
    const NetPlayer* owner = v != nullptr ? v->owner() : nullptr;
    if (owner == nullptr) return;
    const bool dead = std::find(nameOfKilledPlayers.begin(), nameOfKilledPlayers.end(),
                                owner->ref()) != nameOfKilledPlayers.end();
    (void)dead;
}

// --- Revival and the end ---------------------------------------------------------------------

void GameManager::ReviveMe() {
    if (UIManager* hud = UIManager::instance()) {
        HudWidgets::SetVisible(hud->gameOverPanel, false);
        HudWidgets::SetVisible(hud->btnRevive, false);
        HudWidgets::SetVisible(hud->btnReviveCash, false);
        HudWidgets::SetVisible(hud->controlsObj, true);
    }
    InitPlayer(Team::FPS);
    // Fetched after InitPlayer because a successful spawn replaces the avatar; the dead state is
    // cleared on the new one.
    if (NetworkPlayer* revived = myNetworkPlayer()) revived->SetPlayerDead(0);
    NetworkClient& client = NetworkClient::Current();
    if (NetworkView* v = view(); v != nullptr && client.localPlayer() != nullptr) {
        // Sends the player's own reference, as RevivePlayer accepts a call only from the player it
        // names.
        v->RPC("RevivePlayer", RpcTarget::All, client.localPlayer()->ref());
    }
}

void GameManager::RevivePlayer(PlayerRef player, const RpcInfo& info) {
    if (!RpcSender::Is(info, player)) {
        Log::Warning("RevivePlayer from player {} names player {}: refused",
                     info.sender.actorNumber, player.actorNumber);
        return;
    }
    auto it = std::find(nameOfKilledPlayers.begin(), nameOfKilledPlayers.end(), player);
    // Removes at most one entry; a player who is not listed is left without an error.
    if (it != nameOfKilledPlayers.end()) nameOfKilledPlayers.erase(it);
}

void GameManager::ShowGameOver() {
    // Set before leaving the room, and also when there is no room to leave.
    isGameOver = true;
    NetworkClient& client = NetworkClient::Current();
    if (client.inRoom()) client.LeaveRoom();
}

void GameManager::RPC_ConvertToBigfoot(PlayerRef bigfootPlayer) {
    // Only the device of the named player goes on; the others ignore the call.
    if (bigfootPlayer.actorNumber != NetworkClient::Current().localActor()) return;
    // Respawns through RefreshInstance, so an existing avatar is replaced near where it stands, as
    // in a revive.
    JoinTeam(2);
    ControlLayoutPort& layout = controlLayoutPort.Get();
    // Layout changes precede the HUD check, so they are made even without a HUD.
    layout.SetLayoutButtonVisible(kBigfootShownButton, true);
    for (int button : kBigfootHiddenButtons)
        layout.SetLayoutButtonVisible(button, false);
    UIManager* hud = UIManager::instance();
    if (hud == nullptr) return;
    HudWidgets::SetVisible(hud->placeTrapButton, false);
    HudWidgets::SetVisible(hud->placeBaitButton, false);
    HudWidgets::SetVisible(hud->buttonSwitchBackfromTrap, false);
    HudWidgets::SetVisible(hud->buttonSwitchBackfromBait, false);
    if (Image* health = hud->playerHealth.get()) health->sprite = hud->PlayerbigFootIcon;
    HudWidgets::SetVisible(hud->goggleButtton, true);
}

}  // namespace pinehunt

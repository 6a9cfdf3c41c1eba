/*
 * Runs one player's avatar on each device: the owner's copy drives the first-person body and
 * decides its state, and the other copies mirror what the owner sends. Awake registers the remote
 * calls, then sets an owned avatar up at once and a remote one after a delay. The operations send
 * calls through PV and the handlers apply them, many only when the sender owns the avatar. The
 * master client also counts creature hits and creates or removes room objects. selectedModelIndex
 * picks the matching entry from each list of models, labels and spawn points.
 */
#include "match/NetworkPlayer.h"

#include <algorithm>

#include "lobby/PlayerNameRules.h"
#include "match/DropState.h"
#include "match/GameManager.h"
#include "match/HudWidgets.h"
#include "match/NameTagDisplay.h"
#include "match/PlayerProperties.h"
#include "match/PopulationPort.h"
#include "match/PropertiesKeys.h"
#include "match/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RpcSender.h"
#include "profile/Constants.h"
#include "profile/RewardPorts.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"

namespace pinehunt {

namespace {

// A reference that gives null is skipped, so callers need not check which of the avatar's objects
// are assigned.
void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

// The creature slot whose health panel a creature's hit shows: slot 2 (the tutorial's
// Golem) while the tutorial is not complete.
constexpr int kTutorialCreatureSlot = 2;

}  // namespace

// An index outside the list, or one whose entry is null, falls back to the first entry. With three
// filled entries, index 1 gives the second, while 5 and -1 both give the first. The result is null
// when the list is empty or the fallback entry is null, so callers must still check it.
template <typename T>
T* NetworkPlayer::Selected(const std::vector<Ref<T>>& list, int index) {
    if (index >= 0 && index < static_cast<int>(list.size())) {
        if (T* chosen = list[static_cast<size_t>(index)].get()) return chosen;
    }
    return list.empty() ? nullptr : list.front().get();
}

GameObject* NetworkPlayer::SelectedModel() const {
    return Selected(playercharacterModel, selectedModelIndex);
}
GameObject* NetworkPlayer::SelectedModelOther() const {
    return Selected(playercharacterModelOther, selectedModelIndex);
}
Text* NetworkPlayer::SelectedNameLabel() const {
    return Selected(playerName, selectedModelIndex);
}
GameObject* NetworkPlayer::SelectedHudElement() const {
    return Selected(hudElement, selectedModelIndex);
}

Vector3 NetworkPlayer::SelectedModelPosition() const {
    if (const GameObject* model = SelectedModel()) return model->transform().position();
    return transform().position();
}

bool NetworkPlayer::IsMine() const {
    const NetworkView* v = PV.get();
    return v != nullptr && v->IsMine();
}

std::optional<PlayerRef> NetworkPlayer::owner() const {
    const NetworkView* v = PV.get();
    // Actor number 0 means that nobody owns the view, so callers get no value instead of a
    // reference to a player 0.
    if (v == nullptr || v->ownerActorNumber() == 0) return std::nullopt;
    return PlayerRef{v->ownerActorNumber()};
}

// The set may sit on fpsWeapons itself or below it. It matters on remote copies too, because
// IsDropTemplate reads the weapon order on the master client.
WeaponSet* NetworkPlayer::weapons() const {
    GameObject* o = fpsWeapons.get();
    if (o == nullptr) return nullptr;
    if (WeaponSet* set = o->GetComponent<WeaponSet>()) return set;
    return o->GetComponentInChildren<WeaponSet>(true);
}

// --- Creation --------------------------------------------------------------------------------

void NetworkPlayer::Awake() {
    // PV has to be set before anything else here, since IsMine, owner and the registration all
    // read it. Most later code uses PV without a check and relies on the stop on the next line.
    PV = Ref<NetworkView>(GetComponent<NetworkView>());
    if (PV.get() == nullptr) Fatal("content error: a player avatar has no NetworkView");
    if (const NetPlayer* player = PV->owner()) gameObject().setName(player->nickName);
    if (GameObject* body = fpsPlayer.get()) {
        _fpsPlayer = Ref<FirstPersonBody>(body->GetComponent<FirstPersonBody>());
    }
    // Done before the split into owned and remote, because the owner's copy also receives the
    // calls that are sent to All.
    RegisterRemoteCalls();
    if (GameManager* manager = GameManager::instance()) {
        // Owned and remote copies both join this list, which MatchRules::Hunters reads. OnDestroy
        // takes the avatar out again.
        manager->playersList.push_back(Ref<NetworkPlayer>(this));
    }
    if (PV->IsMine()) {
        InitOwner();
    } else {
        // What arrives during the delay, such as the model index or the death status, is already
        // stored when the set-up runs and decides what it shows.
        Invoke("NetworkInitForOtherPlayers", kRemoteInitDelay,
               [this] { NetworkInitForOtherPlayers(); });
    }
    ShowDisableForLocal();
}

// The names must match the strings passed to PV->RPC in the operations below. "SetModelIndex"
// leads to ReceiveModelIndex, which checks the sender, and not to the local method of that name.
void NetworkPlayer::RegisterRemoteCalls() {
    NetworkView& v = *PV;
    v.RegisterRpc("SetModelIndex", this, &NetworkPlayer::ReceiveModelIndex);
    v.RegisterRpc("RPC_SetTeam", this, &NetworkPlayer::RPC_SetTeam);
    v.RegisterRpc("RPC_GetDamage", this, &NetworkPlayer::RPC_GetDamage);
    v.RegisterRpc("SyncDamage", this, &NetworkPlayer::SyncDamage);
    v.RegisterRpc("RPC_SetPlayerDead", this, &NetworkPlayer::RPC_SetPlayerDead);
    v.RegisterRpc("RPC_HealPlayer", this, &NetworkPlayer::RPC_HealPlayer);
    v.RegisterRpc("RPC_HealHunger", this, &NetworkPlayer::RPC_HealHunger);
    v.RegisterRpc("RPC_HealThirst", this, &NetworkPlayer::RPC_HealThirst);
    v.RegisterRpc("RPC_SpawnTrap", this, &NetworkPlayer::RPC_SpawnTrap);
    v.RegisterRpc("RPC_SpawnBait", this, &NetworkPlayer::RPC_SpawnBait);
    v.RegisterRpc("RPCDestroyRoomObject", this, &NetworkPlayer::RPCDestroyRoomObject);
    v.RegisterRpc("TrowGunRPC", this, &NetworkPlayer::TrowGunRPC);
    v.RegisterRpc("RPC_SetHiding", this, &NetworkPlayer::RPC_SetHiding);
}

void NetworkPlayer::InitOwner() {
    // From here on GameManager::myNetworkPlayer() gives this avatar. The other avatars use it to
    // find the body their name labels face.
    GameManager::setMyNetworkPlayer(this);
    gameObject().setName(gameObject().name() + "(Local)");
    // The index is set here at once for the steps below; the call to the others goes out
    // in Start, after the avatar's creation has been sent (a call sent while the avatar is
    // being created would reach the others before the avatar does).
    SetModelIndex(Constants::CharacterEquipped());

    SetActive(skybox, true);
    // A preference that was never stored counts as theme 1, so the night light comes on in that
    // case too.
    if (Device::current().prefs().GetInt("themeNumber", 1) == 1) SetActive(NightLight, true);
    SetActive(fpsCamera, true);
    SetActive(fpsEffects, true);
    SetActive(fpsPlayer, true);

    if (FirstPersonBody* b = body()) {
        // The body keeps a pointer to this avatar as its hooks, so OnDestroy has to take it back.
        b->SetGameHooks(this);
        b->characterNumber = selectedModelIndex;
        // Spawn protection raises three flags: these two on the body and isInvisible on the
        // avatar. resetfpsPlayer must lower all three once kSpawnProtectionSeconds have passed.
        b->invulnerable = true;
        b->isInvisible = true;
    }
    isInvisible = true;
    Invoke("resetfpsPlayer", kSpawnProtectionSeconds, [this] { resetfpsPlayer(); });

    SetActive(fpsWeapons, true);
    SetActive(objectPooling, true);
    if (WeaponSet* set = weapons()) set->shooterActor = PV->ownerActorNumber();

    if (GameObject* model = SelectedModel()) model->SetActive(true);
    // Owners do not see their own name label. Hiding it also keeps LateUpdate from turning it, as
    // only active labels are turned.
    if (Text* label = SelectedNameLabel()) label->gameObject().SetActive(false);
    if (GameObject* other = SelectedModelOther()) other->SetActive(true);
    BindHealTarget();
}

void NetworkPlayer::Start() {
    if (!IsMine()) return;
    // Buffered, so that players who join later get the index as well. The owner receives the call
    // too and just stores the same number again.
    PV->RPC("SetModelIndex", RpcTarget::AllBuffered, RpcBuffering::State, selectedModelIndex);
    // This first announcement also arms LateUpdate, which looks for changes only once a set of
    // flags has been sent.
    AnnounceHiding();
}

// Ends the spawn protection. No call is sent from here: LateUpdate notices that the hiding flags
// differ from the last announced ones and sends them.
void NetworkPlayer::resetfpsPlayer() {
    isInvisible = false;
    if (FirstPersonBody* b = body()) {
        b->invulnerable = false;
        b->isInvisible = false;
    }
}

void NetworkPlayer::NetworkInitForOtherPlayers() {
    remoteInitDone_ = true;
    // A remote copy is seen only through its character model, so the parts made for the owner's
    // own view are switched off.
    SetActive(fpsCamera, false);
    SetActive(fpsEffects, false);
    SetActive(fpsPlayer, false);
    SetActive(fpsWeapons, false);
    SetActive(objectPooling, false);
    GameObject* model = SelectedModel();
    // The death call may have come during the delay. A hunter already marked dead (isDead is 1)
    // must stay hidden and not reappear through this set-up.
    if (model != nullptr) model->SetActive(isDead != 1);
    if (GameObject* other = SelectedModelOther()) other->SetActive(false);
    if (model != nullptr) {
        if (auto* tag = model->GetComponentInChildren<NameTagDisplay>(true)) {
            // NameTagDisplay is a plain interface without setEnabled, so the cast goes across to
            // the Component that implements it.
            if (auto* component = dynamic_cast<Component*>(tag)) component->setEnabled(true);
        }
    }
    if (Text* label = SelectedNameLabel()) {
        if (const NetPlayer* player = PV->owner())
            label->text = PlayerNameRules::ForDisplay(player->nickName);
        label->gameObject().SetActive(true);
    }
    // The master client sends the creature data once for each remote avatar that finishes its
    // set-up, addressed to that avatar's player. An avatar without an owner has nobody to send to,
    // so the step is skipped.
    if (NetworkClient::Current().isMasterClient()) {
        const std::optional<PlayerRef> newcomer = owner();
        if (newcomer) populationPort.Get().SendDataToBeSynced(*newcomer);
    }
}

void NetworkPlayer::ShowDisableForLocal() {
    const bool mine = IsMine();
    for (const Ref<GameObject>& o : disableForLocal)
        SetActive(o, !mine);
}

void NetworkPlayer::OnEnable() {
    // OnDisable gives the heal port up, so an owned avatar has to bind it again here. PV is
    // checked for null in case it is not set yet, and BindHealTarget turns away avatars of other
    // players.
    if (remoteInitDone_ || (PV.get() != nullptr && PV->IsMine())) BindHealTarget();
}

void NetworkPlayer::OnDisable() {
    // Only the avatar that holds the port gives it up, so a binding made by another one stays in
    // place.
    if (healRewardPort.BoundBy(*this)) healRewardPort.Unbind(*this);
}

void NetworkPlayer::BindHealTarget() {
    if (!IsMine()) return;
    healRewardPort.Bind(*this, *this);
}

void NetworkPlayer::LateUpdate() {
    // Before the frame's messages go out, so a change made this frame leaves with them.
    if (announcedHiding_) AnnounceHiding();
    // Each avatar turns its own label toward the body of the local player. Without a local avatar
    // or its body there is no point to face, and the label keeps its rotation.
    const NetworkPlayer* local = GameManager::myNetworkPlayer();
    if (local == nullptr) return;
    const FirstPersonBody* localBody = local->body();
    if (localBody == nullptr) return;
    if (Text* label = SelectedNameLabel();
        label != nullptr && label->gameObject().activeInHierarchy()) {
        labelFacing_.Face(label->transform(), localBody->transform().position());
    }
}

void NetworkPlayer::OnDestroy() {
    // The hooks are cleared only while they are still this avatar's, so hooks set by another are
    // kept. Left in place, the body would hold a pointer to a destroyed avatar.
    if (FirstPersonBody* b = body(); b != nullptr && b->gameHooks() == this) {
        b->SetGameHooks(nullptr);
    }
    if (GameManager* manager = GameManager::instance()) {
        auto& list = manager->playersList;
        // Entries whose reference gives null are swept out in the same pass as this avatar. The
        // list is changed in place, so it must not be walked by a caller at that moment.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const Ref<NetworkPlayer>& p) {
                                      return p.get() == nullptr || p.get() == this;
                                  }),
                   list.end());
    }
    // Only the avatar registered as the local one clears the pointer; the end of a remote avatar
    // leaves it alone.
    if (GameManager::myNetworkPlayer() == this) GameManager::setMyNetworkPlayer(nullptr);
}

// --- Operations --------------------------------------------------------------------------------

void NetworkPlayer::GetDamage(float damageAmount, std::optional<PlayerRef> player,
                              int AttackerBigfootIndex) {
    // The call goes to All because the owner's copy applies the damage while the master client
    // does the counting. A missing shooter travels as actor number 0, and RPC_GetDamage credits
    // only numbers above 0.
    PV->RPC("RPC_GetDamage", RpcTarget::All, damageAmount, player.value_or(PlayerRef{0}),
            AttackerBigfootIndex);
}

void NetworkPlayer::SetPlayerDead(int deathStatus) {
    // Buffered, so a player who joins later also learns of the death and
    // NetworkInitForOtherPlayers keeps the model hidden.
    PV->RPC("RPC_SetPlayerDead", RpcTarget::AllBuffered, RpcBuffering::State, deathStatus);
}

void NetworkPlayer::HealPlayer(int healamount) {
    if (IsMine()) {
        if (FirstPersonBody* b = body()) b->HealPlayer(static_cast<float>(healamount));
        return;
    }
    PV->RPC("RPC_HealPlayer", RpcTarget::Others, healamount);
}

void NetworkPlayer::HealHunger() {
    // Sent to All, since the owner's body handles the change through RemoveHunger while the
    // mirrored copies just set their points to 0. Receivers accept it only from the avatar's
    // owner.
    PV->RPC("RPC_HealHunger", RpcTarget::All);
}

void NetworkPlayer::HealThirst() {
    PV->RPC("RPC_HealThirst", RpcTarget::All);
}

void NetworkPlayer::SpawnTrap() {
    PV->RPC("RPC_SpawnTrap", RpcTarget::All);
}

void NetworkPlayer::SpawnBait() {
    PV->RPC("RPC_SpawnBait", RpcTarget::All);
}

void NetworkPlayer::DestroyRoomObject(const std::string& objectToDestroy) {
    // The request travels over the local player's avatar and not over this one, because the
    // handler accepts it only from the owner of the avatar it arrives on.
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    if (local == nullptr || local->PV.get() == nullptr) {
        Log::Error("'{}' cannot be removed: there is no local avatar", objectToDestroy);
        return;
    }
    local->PV->RPC("RPCDestroyRoomObject", RpcTarget::MasterClient, objectToDestroy);
}

// Nothing is counted while the local player has no team or no attacker is recorded. A readable
// count of 4 becomes 5, a count of INT32_MAX stays as it is so the addition cannot overflow, and a
// count that cannot be read is set to 1.
void NetworkPlayer::AddAttackerKillCount() {
    if (GameManager::GetPlayerTeam() == Team::None || !attaker) return;
    int32_t kills = 0;
    const bool readable = PlayerProperties::TryGetInt(*attaker, PropertiesKeys::KillsKey, kills);
    PlayerProperties::Set(*attaker, PropertiesKeys::KillsKey,
                          readable && kills < INT32_MAX ? kills + 1 : (readable ? kills : 1));
}

// The death goes to the local player's properties, whichever avatar this is called on. The count
// steps and stops as in AddAttackerKillCount.
void NetworkPlayer::AddDieCount() {
    const NetPlayer* local = NetworkClient::Current().localPlayer();
    if (local == nullptr) return;
    int32_t deaths = 0;
    const bool readable =
        PlayerProperties::TryGetInt(local->ref(), PropertiesKeys::DeathKey, deaths);
    PlayerProperties::Set(local->ref(), PropertiesKeys::DeathKey,
                          readable && deaths < INT32_MAX ? deaths + 1 : (readable ? deaths : 1));
}

// --- Remote calls ------------------------------------------------------------------------------

bool NetworkPlayer::SentByOwner(const RpcInfo& info, const char* request) const {
    // The sender is compared with the owner of the view the call arrived on, so one player's call
    // cannot change the mirrored state of another's avatar.
    if (info.sender.actorNumber == PV->ownerActorNumber()) return true;
    Log::Warning("{} from player {} on the avatar of player {}: refused", request,
                 info.sender.actorNumber, PV->ownerActorNumber());
    return false;
}

// The sender is checked here and not in SetModelIndex, because InitOwner calls that one directly,
// with no sender to check.
void NetworkPlayer::ReceiveModelIndex(int index, const RpcInfo& info) {
    if (SentByOwner(info, "SetModelIndex")) SetModelIndex(index);
}

void NetworkPlayer::SetModelIndex(int index) {
    // Any number may be stored: Selected turns one that is outside a list into that list's first
    // entry.
    selectedModelIndex = index;
    // The team announcement may have come first: the new model shows the announced name.
    if (announcedNickName_) ShowNameTag(*announcedNickName_, false);
}

// The flag tells the two callers apart: RPC_SetTeam wants a missing tag logged, while
// SetModelIndex tries the stored name again without a message.
bool NetworkPlayer::ShowNameTag(const std::string& nickName, bool logWhenMissing) {
    GameObject* model = SelectedModel();
    NameTagDisplay* tag =
        model != nullptr ? model->GetComponentInChildren<NameTagDisplay>(true) : nullptr;
    if (tag == nullptr) {
        if (logWhenMissing) Log::Error("network Player for this character is not initilized yet ");
        return false;
    }
    // The name comes from the announcing phone: shown as a name, never as markup.
    tag->ShowNickName(PlayerNameRules::ForDisplay(nickName));
    return true;
}

void NetworkPlayer::RPC_SetTeam(int _myTeam, const std::string& nickName, const RpcInfo& info) {
    if (!SentByOwner(info, "RPC_SetTeam")) return;
    // The number is turned into a Team before anything is stored, so an unknown one leaves both
    // the team and the announced name as they were.
    const std::optional<Team> team = TeamFromNumber(_myTeam);
    if (!team) {
        Log::Error("RPC_SetTeam: {} is no team; ignored", _myTeam);
        return;
    }
    myTeam = *team;
    // Kept even when no tag is found right now, so that a later SetModelIndex can still show it.
    announcedNickName_ = nickName;
    ShowNameTag(nickName, true);
}

// Works in two parts, which both run when the master client owns the avatar. The owner's copy
// applies the damage to its body and sends the result out; the master client checks and counts the
// hit. An AttackerBigfootIndex of -1 means that no creature made the hit.
void NetworkPlayer::RPC_GetDamage(float damageAmount, PlayerRef player, int AttackerBigfootIndex,
                                  const RpcInfo& info) {
    FirstPersonBody* b = body();
    if (IsMine() && b != nullptr) {
        if (AttackerBigfootIndex != -1) {
            // This changes only whose health the panel shows. During the tutorial a hit from slot
            // 0 shows the health of slot 2, while the master client's part below still uses slot
            // 0.
            const int slot = Constants::IsGameplayTutorialComplete() ? AttackerBigfootIndex
                                                                     : kTutorialCreatureSlot;
            CreatureAI* creature = populationPort.Get().CreatureInSlot(slot);
            UIManager* hud = UIManager::instance();
            if (creature != nullptr && hud != nullptr) {
                hud->ToggleInteractedEnemyHealth(true, creature->AIName,
                                                 static_cast<float>(creature->currentHealth),
                                                 static_cast<float>(creature->startingHealth), "");
            } else if (creature == nullptr && populationPort.Bound()) {
                // Without a population the port has said so once already.
                Log::Warning("no creature in slot {} to show the health of", slot);
            }
        }
        // Credit goes only to a shooter who sent the call: player 3 naming player 3 is credited,
        // player 3 naming player 5 is logged and nobody is. Actor number 0 gives no credit and no
        // warning. The damage is applied in each of these cases.
        std::optional<int> credited;
        if (player.actorNumber > 0 && player == info.sender) {
            credited = player.actorNumber;
        } else if (player.actorNumber > 0) {
            Log::Warning(
                "RPC_GetDamage: player {} named player {} as the shooter; the hit is "
                "credited to nobody",
                info.sender.actorNumber, player.actorNumber);
        }
        b->ApplyDamage(damageAmount, credited);
        // Sent after ApplyDamage and as the points that remain, not as a loss. The mirrored copies
        // overwrite their value, so a missed hit does not leave them wrong for good.
        PV->RPC("SyncDamage", RpcTarget::Others, b->hitPoints);
    }
    if (NetworkClient::Current().isMasterClient()) {
        GameManager* manager = GameManager::instance();
        if (manager != nullptr &&
            (AttackerBigfootIndex == -1 || CreatureHitIsGenuine(AttackerBigfootIndex, info))) {
            manager->BigfootHitPlayer(AttackerBigfootIndex);
        }
        if (b != nullptr && b->hitPoints <= 0 && !IsBigfoot) isInvisible = true;
    }
}

bool NetworkPlayer::CreatureHitIsGenuine(int slot, const RpcInfo& info) const {
    NetworkClient& client = NetworkClient::Current();
    // Logs the reason and returns false, so that each check below can refuse in a single return.
    auto refuse = [&](std::string_view why) {
        Log::Warning("RPC_GetDamage: player {} claimed a hit of creature slot {}: {}; refused",
                     info.sender.actorNumber, slot, why);
        return false;
    };
    // Creatures think on the master client, so their hits start here.
    if (info.sender.actorNumber != client.localActor())
        return refuse("only the master's creatures hit");
    // The slot number comes from the call, so the creature is looked up again here and has to
    // exist and be alive.
    const CreatureAI* creature = populationPort.Get().CreatureInSlot(slot);
    if (creature == nullptr) return refuse("no creature there");
    if (creature->isDead()) return refuse("the creature is dead");
    const std::optional<PlayerRef> target = owner();
    const NetRoom* room = client.room();
    // An avatar can have no owner, or one who is no longer among the room's players. A hit on it
    // is not counted.
    if (!target || room == nullptr || room->players().count(target->actorNumber) == 0) {
        return refuse("the hit avatar's player is not in the room");
    }
    return true;
}

void NetworkPlayer::ReceiveShot(const ShotInfo& shot) {
    std::optional<PlayerRef> shooter;
    if (shot.attacker) shooter = PlayerRef{*shot.attacker};
    // The -1 marks the hit as a shot and not a creature's. A shot without an attacker goes on as
    // no shooter and is credited to nobody.
    GetDamage(shot.damage, shooter, -1);
}

// The avatar's flag and the body's flag are kept apart because they are separate values that can
// differ. A missing body counts as not hidden.
NetworkPlayer::Hiding NetworkPlayer::CurrentHiding() const {
    const FirstPersonBody* b = body();
    return Hiding{isInvisible, b != nullptr && b->isInvisible, isInvisibleForGolem,
                  isInvisibleForWareWolf, isInvisibleForDemonLoard};
}

void NetworkPlayer::AnnounceHiding() {
    const Hiding now = CurrentHiding();
    // Lets LateUpdate call this each frame while a message goes out only on a change. An empty
    // announcedHiding_ equals no set of flags, so the first call sends.
    if (announcedHiding_ == now) return;
    announcedHiding_ = now;
    // The order must match the parameters of RPC_SetHiding. All five are bools, so the compiler
    // would not notice two that were swapped.
    PV->RPC("RPC_SetHiding", RpcTarget::OthersBuffered, RpcBuffering::State, now.invisible,
            now.bodyInvisible, now.forGolem, now.forWareWolf, now.forDemonLoard);
}

void NetworkPlayer::RPC_SetHiding(bool invisible, bool bodyInvisible, bool forGolem,
                                  bool forWareWolf, bool forDemonLoard, const RpcInfo& info) {
    if (IsMine()) return;  // the owner's copy is where the state is decided
    if (info.sender.actorNumber != PV->ownerActorNumber()) {
        Log::Warning("RPC_SetHiding: player {} may not hide the avatar of player {}",
                     info.sender.actorNumber, PV->ownerActorNumber());
        return;
    }
    isInvisible = invisible;
    if (FirstPersonBody* b = body()) b->isInvisible = bodyInvisible;
    isInvisibleForGolem = forGolem;
    isInvisibleForWareWolf = forWareWolf;
    isInvisibleForDemonLoard = forDemonLoard;
}

void NetworkPlayer::SyncDamage(float damageAmount, const RpcInfo& info) {
    if (!SentByOwner(info, "SyncDamage")) return;
    // Despite the parameter's name, the value is the hit points left on the owner's body, as
    // RPC_GetDamage sends them.
    if (FirstPersonBody* b = body()) b->SetMirroredHitPoints(damageAmount);
}

void NetworkPlayer::RPC_SetPlayerDead(int deathStatus, const RpcInfo& info) {
    if (!SentByOwner(info, "RPC_SetPlayerDead")) return;
    // The status is stored as well as acted on: a copy whose delayed set-up is still to come reads
    // it there, and one already set up hides its model below. A status other than 1 does not show
    // the model again here.
    isDead = deathStatus;
    if (deathStatus == 1) {
        if (GameObject* model = SelectedModel()) model->SetActive(false);
    }
}

void NetworkPlayer::RPC_HealPlayer(int healamount) {
    if (FirstPersonBody* b = body()) b->SetMirroredHitPoints(static_cast<float>(healamount));
}

void NetworkPlayer::RPC_HealHunger(const RpcInfo& info) {
    if (!SentByOwner(info, "RPC_HealHunger")) return;
    FirstPersonBody* b = body();
    if (b == nullptr) return;
    if (IsMine()) {
        b->RemoveHunger();
    } else {
        b->hungerPoints = 0;
    }
}

void NetworkPlayer::RPC_HealThirst(const RpcInfo& info) {
    if (!SentByOwner(info, "RPC_HealThirst")) return;
    FirstPersonBody* b = body();
    if (b == nullptr) return;
    if (IsMine()) {
        b->RemoveThirst();
    } else {
        b->thirstPoints = 0;
    }
}

// An avatar without an owner refuses the request whoever sent it, and the log then names player 0
// as its owner.
bool NetworkPlayer::FromOwner(const RpcInfo& info, const char* request) const {
    const std::optional<PlayerRef> player = owner();
    if (player && RpcSender::Is(info, *player)) return true;
    Log::Warning("{} from player {} on the avatar of player {}: refused", request,
                 info.sender.actorNumber, player ? player->actorNumber : 0);
    return false;
}

void NetworkPlayer::SpawnPlacedObject(const char* roomTemplate, const char* request,
                                      const RpcInfo& info) {
    // The call reaches all devices, but only the master client goes on, so one object is created
    // and not one per device.
    if (!NetworkClient::Current().isMasterClient()) return;
    // A hunter places its own traps and bait: from anyone else the place would be another
    // hunter's feet.
    if (!FromOwner(info, request)) return;
    // The spawn point goes with the chosen model, as the labels do. When the list gives none, the
    // avatar's own position and rotation are used.
    const GameObject* at = Selected(trapSpawningPos, selectedModelIndex);
    const Vector3 position = at != nullptr ? at->transform().position() : transform().position();
    const Quaternion rotation = at != nullptr ? at->transform().rotation() : transform().rotation();
    if (NetworkClient::Current().InstantiateRoomObject(roomTemplate, position, rotation) ==
        nullptr) {
        Log::Error("'{}' could not be placed", roomTemplate);
    }
}

void NetworkPlayer::RPC_SpawnTrap(const RpcInfo& info) {
    SpawnPlacedObject("TrapToSpawn", "RPC_SpawnTrap", info);
}

void NetworkPlayer::RPC_SpawnBait(const RpcInfo& info) {
    SpawnPlacedObject("BaitToSpawn", "RPC_SpawnBait", info);
}

// An object without a NetworkView, or with one that is not a room object's, counts as not found.
// Callers get null and must stop. The name came with the call, so it is logged through
// LoggableName.
GameObject* NetworkPlayer::FindRoomObject(const std::string& name, const char* request) const {
    GameObject* object = gameObject().world().Find(name);
    const NetworkView* v = object != nullptr ? object->GetComponent<NetworkView>() : nullptr;
    if (v == nullptr || !v->isRoomObject()) {
        Log::Warning("{}: no room object named '{}'", request, LoggableName(name));
        return nullptr;
    }
    return object;
}

void NetworkPlayer::RPCDestroyRoomObject(const std::string& objectToDestroy, const RpcInfo& info) {
    NetworkClient& client = NetworkClient::Current();
    if (!client.isMasterClient()) return;
    if (!FromOwner(info, "RPCDestroyRoomObject")) return;
    GameObject* object = FindRoomObject(objectToDestroy, "RPCDestroyRoomObject");
    // Another request may come while the object is already on its way out; it ends here without a
    // second removal.
    if (object == nullptr || object->destroyRequested()) return;
    // Only pickups are removed on a hunter's word: a weapon pickup (the empty hands' swap
    // removes it just the same), or an item pickup with nothing left in it. Creatures,
    // bots, traps, bait and a pickup still holding items belong to everybody.
    const auto* items = object->GetComponentInChildren<ItemDropReceiver>(true);
    const bool weapon = object->GetComponentInChildren<WeaponDropReceiver>(true) != nullptr;
    // An item pickup with an itemCount of 0 may go, one with 2 left is refused, and a weapon
    // pickup may go in either case.
    if (!weapon && (items == nullptr || items->itemCount > 0)) {
        Log::Warning("RPCDestroyRoomObject from player {}: '{}' is {}: refused",
                     info.sender.actorNumber, LoggableName(objectToDestroy),
                     items != nullptr ? "an item pickup with items left" : "no pickup");
        return;
    }
    client.Destroy(*object);
}

// Swaps a weapon pickup for the weapon the hunter drops, on the master client alone. The checks
// all come before the Destroy, so a refused request leaves the pickup where it lies.
void NetworkPlayer::TrowGunRPC(const std::string& weaponToSpawm, const std::string& weaponToDestroy,
                               Vector3 /*position*/, Quaternion /*rotation*/, int weaponCamo,
                               int ammo, int bulletLeft, const RpcInfo& info) {
    NetworkClient& client = NetworkClient::Current();
    if (!client.isMasterClient()) return;
    if (!FromOwner(info, "TrowGunRPC")) return;
    // Only a weapon pickup that is still there is swapped, only for a drop of the weapon
    // set, and only where it lies: a peer names neither the object nor the place.
    GameObject* taken = FindRoomObject(weaponToDestroy, "TrowGunRPC");
    // When two hunters ask for the same pickup, the later request finds it gone or already being
    // destroyed and is refused, so it leaves no second drop behind.
    if (taken == nullptr || taken->destroyRequested() ||
        taken->GetComponentInChildren<WeaponDropReceiver>(true) == nullptr) {
        Log::Warning("TrowGunRPC: '{}' is no weapon pickup (taken already?): refused",
                     LoggableName(weaponToDestroy));
        return;
    }
    // An empty name is allowed and means that the hunter held nothing. Any other name has to be a
    // drop of this avatar's weapon set.
    if (!weaponToSpawm.empty() && !IsDropTemplate(weaponToSpawm)) {
        Log::Warning("TrowGunRPC: '{}' is no weapon drop: refused", LoggableName(weaponToSpawm));
        return;
    }
    // Place and rotation are copied before the Destroy, because the pickup must not be read after
    // it.
    const Vector3 at = taken->transform().position();
    const Quaternion facing = taken->transform().rotation();
    client.Destroy(*taken);
    if (weaponToSpawm.empty()) return;  // taken with empty hands: nothing is left behind
    GameObject* created = client.InstantiateRoomObject(weaponToSpawm, at, facing);
    if (created == nullptr) {
        Log::Error("TrowGunRPC: '{}' could not be created", weaponToSpawm);
    } else if (auto* pickup = created->GetComponentInChildren<WeaponDropReceiver>(true)) {
        // SetCamo carries more than the camouflage: the ammunition figures of the dropped weapon
        // go into the new pickup with it.
        pickup->SetCamo(weaponCamo, ammo, bulletLeft);
    } else {
        Log::Error("TrowGunRPC: '{}' has no weapon pickup", weaponToSpawm);
    }
}

// Compares the name with the drop of each weapon in this avatar's set, skipping empty entries.
// Without a weapon set no name is accepted, so only a swap with empty hands can pass.
bool NetworkPlayer::IsDropTemplate(const std::string& name) const {
    const WeaponSet* set = weapons();
    if (set == nullptr) return false;
    for (const Ref<Weapon>& weapon : set->weaponOrder) {
        if (weapon && weapon->weaponDropObj() == name) return true;
    }
    return false;
}

// --- The owner's body ------------------------------------------------------------------------

bool NetworkPlayer::RewardedAdReady() const {
    return adsPort.Get().IsRewardedAd(false);
}

void NetworkPlayer::UpdateHealOffer(bool offer) {
    UIManager* hud = UIManager::instance();
    if (hud == nullptr) return;
    // At most one of the two buttons is offered. In offline mode with an ad ready it is the ad
    // button, otherwise the coin button; with offer false both are hidden. The ad port is asked
    // last, so it is not queried when the answer could not matter.
    const bool byAd = offer && NetworkClient::Current().offlineMode() && RewardedAdReady();
    HudWidgets::SetVisible(hud->rewardedButtonHeal, offer && byAd);
    HudWidgets::SetVisible(hud->coinButtonHeal, offer && !byAd);
}

void NetworkPlayer::CreditKill(int actorNumber) {
    PlayerProperties::PostKill(PlayerRef{actorNumber}, PropertiesKeys::KillPlayer);
}

void NetworkPlayer::PlayerDead() {
    if (UIManager* hud = UIManager::instance()) {
        hud->PlayerDead("", false, 0);
    } else {
        Log::Error("the player died without a match HUD");
    }
}

void NetworkPlayer::MarkAvatarDead() {
    // Goes out as a buffered call, so the model is hidden when the call comes back to this device
    // and not on this line.
    SetPlayerDead(1);
}

void NetworkPlayer::AnnounceDeath() {
    if (GameManager* manager = GameManager::instance()) {
        manager->SendMasterMyName();
    } else {
        Log::Error("the player died without a match manager: nothing is dropped");
    }
}

void NetworkPlayer::LogDeathEvent() {
    if (!adsPort.Bound()) return;  // no ad manager
    std::string event;
    GameManager* manager = GameManager::instance();
    // Single player is tested first, so such a game logs the offline event whatever its game mode
    // is. A match that is neither single player nor COOPS logs nothing.
    if (Constants::IsSinglePlayer()) {
        event = "offline_playerdead_gameover";
    } else if (manager != nullptr && manager->GetGameMode() == GameMode::COOPS) {
        event = "COOP_playerdead_gameover";
    } else {
        return;
    }
    analyticsPort.Get().LogEvent(event);
}

void NetworkPlayer::OfferRevive() {
    UIManager* hud = UIManager::instance();
    if (hud == nullptr) return;
    // Chooses as UpdateHealOffer does, but with no offer to withdraw: one button is shown and the
    // other hidden, and the cash button is the one for online play.
    const bool byAd = NetworkClient::Current().offlineMode() && RewardedAdReady();
    HudWidgets::SetVisible(hud->btnRevive, byAd);
    HudWidgets::SetVisible(hud->btnReviveCash, !byAd);
}

}  // namespace pinehunt

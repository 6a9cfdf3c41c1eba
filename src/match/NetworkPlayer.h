#pragma once
// One hunter's networked avatar, on every client. The owner's copy runs the first-person
// rig of the player kit (camera, effects, body, weapon set, effect pool); the other copies
// show the third-person character model with a floating name.
//
// Creation (Awake, on every copy): PV = the view; the object is renamed to its owner's
// name; the avatar joins GameManager::playersList. On the owner's copy: it becomes
// GameManager::myNetworkPlayer ("(Local)" appended), sends "SetModelIndex" (the equipped
// character, buffered), shows sky and night light, switches the rig on, protects the body
// for 20 s (resetfpsPlayer), and shows the selected models. On other copies: 3 s later the
// rig is switched off and the model and name label are shown (NetworkInitForOtherPlayers);
// the master sends the monsters' health to the newcomer.
//
// Model selection rule: the element of playercharacterModel, playercharacterModelOther,
// playerName or hudElement at selectedModelIndex when present, otherwise element 0.
//
// The owner's body reaches the match through this component's BodyGameHooks (heal offer,
// "KillPlayer" credit, death step). Remote calls are registered on PV under their exact
// names; master-only calls do nothing on a client that is not master.
//
// Hits. Every copy can be shot: the owner's through its body's capsule, the others through
// the hit collider under each character model (shown with the model, on other copies
// only). A shot that lands on any copy reaches ReceiveShot on the shooter's device, which
// calls GetDamage with the shooting player; "RPC_GetDamage" takes the damage to the owner.
// The owner credits a hit only to the player who sent the call: a peer may claim its own
// shots, never another player's (a claim for someone else still hurts, credited to nobody).
// A creature's hit (AttackerBigfootIndex other than -1) makes the master's creature react
// (BigfootHitPlayer) only when the master itself sent it (creatures attack where they
// think), the slot holds a living creature and the avatar's owner is in the room; any other
// claim is refused there and logged, and the hit itself still lands.
//
// Hiding. What creatures read to pass a hunter over (isInvisible, the body's isInvisible,
// the three monster-region flags) is decided on the owner's copy and must hold on the copy
// of the phone where creatures think. The owner announces it with "RPC_SetHiding" (to the
// others, buffered) from Start on and whenever it changed by the end of a frame; the other
// copies take it. Only the owner's announcement is taken, and never on the owner's copy.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/LabelFacing.h"
#include "match/Team.h"
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/kits/player/BodyGameHooks.h"
#include "platform/kits/player/ShotReceiver.h"
#include "platform/net/NetTypes.h"
#include "platform/net/TypedArgs.h"
#include "profile/RewardPorts.h"

namespace pinehunt {

class FirstPersonBody;
class GameObject;
class NetworkView;
class Text;
class WeaponSet;

class NetworkPlayer : public Component,
                      public BodyGameHooks,
                      public ShotReceiver,
                      public HealRewardPort {
  public:
    static constexpr float kSpawnProtectionSeconds = 20;
    static constexpr float kRemoteInitDelay = 3;

    // --- Fields (content sets the objects with the template) ----------------------------
    Ref<GameObject> fpsCamera;
    Ref<GameObject> fpsEffects;
    Ref<GameObject> fpsPlayer;
    Ref<GameObject> fpsWeapons;
    Ref<GameObject> objectPooling;
    std::vector<Ref<GameObject>> playercharacterModel;
    std::vector<Ref<GameObject>> playercharacterModelOther;
    int32_t isDead = 0;
    Ref<GameObject> mainCamera;    // declared; not used here
    Ref<GameObject> WeaponCamera;  // declared; not used here
    int32_t selectedModelIndex = 0;
    std::vector<Ref<GameObject>> hudElement;
    Ref<NetworkView> PV;
    std::vector<Ref<Text>> playerName;
    Team myTeam = Team::None;
    Ref<GameObject> playerEffect;                  // night-vision filter (field items)
    std::vector<Ref<GameObject>> trapSpawningPos;  // per character: where traps and bait go
    Ref<GameObject> skybox;
    Ref<GameObject> NightLight;
    bool IsBigfoot = false;
    std::vector<Ref<GameObject>> disableForLocal;
    Ref<FirstPersonBody> _fpsPlayer;
    bool isInvisible = false;
    bool isInvisibleForGolem = true;
    bool isInvisibleForWareWolf = true;
    bool isInvisibleForDemonLoard = true;
    std::optional<PlayerRef> attaker;

    // --- Engine hooks -------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // --- Operations ---------------------------------------------------------------------
    // "RPC_GetDamage" to all clients.
    void GetDamage(float damageAmount, std::optional<PlayerRef> player, int AttackerBigfootIndex);
    // "RPC_SetPlayerDead" to all clients, buffered.
    void SetPlayerDead(int deathStatus);
    // Owner's avatar: the kit's heal; another player's: "RPC_HealPlayer" to the others.
    void HealPlayer(int healamount) override;
    void HealHunger();
    void HealThirst();
    void SpawnTrap();
    void SpawnBait();
    // "RPCDestroyRoomObject" on the local avatar's view to the master client.
    static void DestroyRoomObject(const std::string& objectToDestroy);
    // Clears spawn protection (20 s after the owner's avatar was created).
    void resetfpsPlayer();
    void AddAttackerKillCount();
    void AddDieCount();

    // The owner's view (PV) is the local player's.
    bool IsMine() const;
    // The owner's player, or none before the view is set up.
    std::optional<PlayerRef> owner() const;
    FirstPersonBody* body() const { return _fpsPlayer.get(); }
    WeaponSet* weapons() const;
    // Element `selectedModelIndex` when present, otherwise element 0; null when empty.
    GameObject* SelectedModel() const;
    GameObject* SelectedModelOther() const;
    Text* SelectedNameLabel() const;
    GameObject* SelectedHudElement() const;
    // Where this avatar's selected model stands (the avatar's position without models).
    Vector3 SelectedModelPosition() const;

    // --- Remote calls (registered on PV under these names) ------------------------------
    // The owner's announcements about its avatar ("SetModelIndex", "RPC_SetTeam",
    // "SyncDamage", "RPC_SetPlayerDead", "RPC_HealHunger", "RPC_HealThirst") are taken only
    // from the owner: from any other phone they are refused (logged) on every copy, so no
    // phone can kill, hide, rename or re-dress another's hunter.
    void SetModelIndex(int index);
    void RPC_SetTeam(int _myTeam, const std::string& nickName, const RpcInfo& info);
    // `player` is credited only when it is the call's sender (see Hits above).
    void RPC_GetDamage(float damageAmount, PlayerRef player, int AttackerBigfootIndex,
                       const RpcInfo& info);
    void SyncDamage(float damageAmount, const RpcInfo& info);
    void RPC_SetPlayerDead(int deathStatus, const RpcInfo& info);
    void RPC_HealPlayer(int healamount);
    void RPC_HealHunger(const RpcInfo& info);
    void RPC_HealThirst(const RpcInfo& info);
    // On the master, from the avatar's owner only: the trap or bait placed in front of it.
    void RPC_SpawnTrap(const RpcInfo& info);
    void RPC_SpawnBait(const RpcInfo& info);
    // On the master, from the avatar's owner only (a pickup asks for its own removal):
    // removes the pickup room object named `objectToDestroy` when it is still there and is
    // a weapon pickup, or an item pickup whose items are used up (items left are counted
    // off by "RPC_updateCount", not removed for everybody). Anything else is refused
    // (logged).
    void RPCDestroyRoomObject(const std::string& objectToDestroy, const RpcInfo& info);
    // On the master, from the taker's own avatar only: removes the weapon pickup named
    // `weaponToDestroy` and, unless `weaponToSpawm` is empty (taken with empty hands), puts
    // that drop of the weapon set where the pickup lay, with the camouflage and ammunition.
    // The position and rotation sent are not used; anything else is refused (logged).
    void TrowGunRPC(const std::string& weaponToSpawm, const std::string& weaponToDestroy,
                    Vector3 position, Quaternion rotation, int weaponCamo, int ammo, int bulletLeft,
                    const RpcInfo& info);

    // The owner's hiding state, sent by the owner's copy; ignored on the owner's copy and
    // from any sender but the owner.
    void RPC_SetHiding(bool invisible, bool bodyInvisible, bool forGolem, bool forWareWolf,
                       bool forDemonLoard, const RpcInfo& info);

    // --- ShotReceiver: a shot that landed on this copy, on the shooter's device ----------
    void ReceiveShot(const ShotInfo& shot) override;

    // --- BodyGameHooks (the owner's body) -----------------------------------------------
    void UpdateHealOffer(bool offer) override;
    void CreditKill(int actorNumber) override;
    void PlayerDead() override;
    void MarkAvatarDead() override;
    void AnnounceDeath() override;
    void LogDeathEvent() override;
    void OfferRevive() override;

  private:
    void InitOwner();
    void NetworkInitForOtherPlayers();
    void RegisterRemoteCalls();
    void ShowDisableForLocal();
    void SpawnPlacedObject(const char* roomTemplate, const char* request, const RpcInfo& info);
    // The call came from this avatar's owner, a player of the room; logs a refusal.
    bool FromOwner(const RpcInfo& info, const char* request) const;
    // The call came from this avatar's owner (a state the room may replay later, when the
    // sender's membership is not the point); logs a refusal.
    bool SentByOwner(const RpcInfo& info, const char* request) const;
    // "SetModelIndex" as received.
    void ReceiveModelIndex(int index, const RpcInfo& info);
    // A room object of the scene by name, for the master-only requests; null (logged) when
    // there is none or it is not the room's (a player's own objects are not for others).
    GameObject* FindRoomObject(const std::string& name, const char* request) const;
    // `name` is the drop template of a weapon of this avatar's weapon set.
    bool IsDropTemplate(const std::string& name) const;
    bool RewardedAdReady() const;
    // Master client: whether a "RPC_GetDamage" naming creature slot `slot` may make that
    // creature react; logs why not.
    bool CreatureHitIsGenuine(int slot, const RpcInfo& info) const;
    void BindHealTarget();
    // The selected model's name tag shows `nickName`; false when the model has none.
    bool ShowNameTag(const std::string& nickName, bool logWhenMissing);
    // What creatures read to pass this hunter over, as the owner's copy holds it.
    struct Hiding {
        bool invisible = false;
        bool bodyInvisible = false;
        bool forGolem = true;
        bool forWareWolf = true;
        bool forDemonLoard = true;
        bool operator==(const Hiding&) const = default;
    };
    Hiding CurrentHiding() const;
    // Owner's copy: sends the hiding state when it differs from the last one sent.
    void AnnounceHiding();
    std::optional<Hiding> announcedHiding_;
    bool remoteInitDone_ = false;
    std::optional<std::string> announcedNickName_;
    // The name label's turn toward the local body (skipped while it would change nothing).
    LabelFacing labelFacing_;
    template <typename T>
    static T* Selected(const std::vector<Ref<T>>& list, int index);
};

}  // namespace pinehunt

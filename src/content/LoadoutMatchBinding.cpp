#include "content/LoadoutMatchBinding.h"

#include "content/LoadoutContent.h"
#include "match/GameManager.h"
#include "match/NetworkPlayer.h"
#include "menu/MatchWeaponCamo.h"
#include "menu/WeaponCamoApply.h"
#include "menu/WeaponCamoApplyInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetRoom.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

namespace {

bool IsLocalSet(const WeaponSet& set) {
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    return local != nullptr && local->weapons() == &set;
}

void EnsureDressed(WeaponSet& set) {
    if (set.GetComponent<WeaponCamoApply>() == nullptr)
        DressWeaponSet(set, SharedLoadoutContent(), IsLocalSet(set));
}

WeaponSet* SetOf(Weapon& weapon) {
    WeaponSet* set = weapon.GetComponentInParent<WeaponSet>();
    if (set != nullptr) EnsureDressed(*set);
    return set;
}

int SlotOf(const WeaponSet& set, const Weapon& weapon) {
    for (int slot = 0; slot < set.slotCount(); ++slot) {
        if (set.weapon(slot) == &weapon) return slot;
    }
    return -1;
}

// Tells the room what the local hunter's weapon wears now.
void Publish(WeaponSet* set, Weapon& weapon) {
    if (set == nullptr || !IsLocalSet(*set)) return;
    const std::optional<int> worn = MatchWeaponCamo::AppliedCamo(weapon);
    const int slot = SlotOf(*set, weapon);
    NetworkClient& client = NetworkClient::Current();
    if (!worn || slot < 0 || !client.inRoom()) return;
    PropertyTable change;
    change.Set(Value(LoadoutMatchBinding::CamoKey(slot)), Value(static_cast<int32_t>(*worn)));
    client.SetLocalPlayerProperties(change);
}

}  // namespace

namespace LoadoutMatchBinding {

std::string CamoKey(int slot) {
    return "Camo" + std::to_string(slot);
}

std::optional<int> AppliedCamo(Weapon& weapon) {
    SetOf(weapon);
    return MatchWeaponCamo::AppliedCamo(weapon);
}

void ApplyStoredCamo(Weapon& weapon) {
    WeaponSet* set = SetOf(weapon);
    MatchWeaponCamo::ApplyStoredCamo(weapon);
    Publish(set, weapon);
}

void ApplyCamo(Weapon& weapon, int camonumber) {
    WeaponSet* set = SetOf(weapon);
    MatchWeaponCamo::ApplyCamo(weapon, camonumber);
    Publish(set, weapon);
}

std::optional<TestingWeapon::Trial> Trial() {
    return TestingWeapon::ActiveTrial();
}

}  // namespace LoadoutMatchBinding

void RemoteWeaponCamo::OnEnable() {
    NetworkBehaviour::OnEnable();
    InvokeRepeating("Refresh", kRefreshPeriod, kRefreshPeriod, [this] { Refresh(); });
}

void RemoteWeaponCamo::OnDisable() {
    CancelInvoke("Refresh");
    NetworkBehaviour::OnDisable();
}

void RemoteWeaponCamo::OnPlayerPropertiesUpdate(const NetPlayer& player, const PropertyTable&) {
    DressAvatarOf(player);
}

int RemoteWeaponCamo::Refresh() {
    const NetRoom* room = NetworkClient::Current().room();
    if (room == nullptr) return 0;
    int changed = 0;
    for (const auto& [actor, player] : room->players())
        changed += DressAvatarOf(player);
    return changed;
}

std::optional<int> RemoteWeaponCamo::Camouflages::AppliedCamo(Weapon& weapon) {
    return LoadoutMatchBinding::AppliedCamo(weapon);
}
void RemoteWeaponCamo::Camouflages::ApplyStoredCamo(Weapon& weapon) {
    LoadoutMatchBinding::ApplyStoredCamo(weapon);
}
void RemoteWeaponCamo::Camouflages::ApplyCamo(Weapon& weapon, int camonumber) {
    LoadoutMatchBinding::ApplyCamo(weapon, camonumber);
}
std::optional<WeaponTestOfferPort::TestWeapon> RemoteWeaponCamo::TrialOffer::TestingWeapon() {
    const auto trial = LoadoutMatchBinding::Trial();
    if (!trial) return std::nullopt;
    return TestWeapon{trial->gameplayWeaponIndex, trial->camoIndexToTest};
}

RemoteWeaponCamo& BindLoadoutToMatch(World& world) {
    auto& remote = world.Create("RemoteWeaponCamo").AddComponent<RemoteWeaponCamo>();
    camouflagePort.Bind(remote.camouflages, remote);
    weaponTestOfferPort.Bind(remote.trialOffer, remote);
    return remote;
}

int RemoteWeaponCamo::DressAvatarOf(const NetPlayer& player) {
    NetworkClient& client = NetworkClient::Current();
    if (player.actorNumber == client.localActor()) return 0;
    NetworkPlayer* avatar = GameManager::GetNetWorkPlayer(player.ref());
    WeaponSet* set = avatar != nullptr ? avatar->weapons() : nullptr;
    if (set == nullptr) return 0;
    int changed = 0;
    for (int slot = 0; slot < set->slotCount(); ++slot) {
        const Value* published =
            player.customProperties.Find(Value(LoadoutMatchBinding::CamoKey(slot)));
        Weapon* weapon = set->weapon(slot);
        if (published == nullptr || weapon == nullptr) continue;
        EnsureDressed(*set);
        WeaponCamoApplyInfo* info = weapon->GetComponent<WeaponCamoApplyInfo>();
        const int camo = published->get<int32_t>(0);
        if (info == nullptr || info->GetCamoNumber() == camo) continue;
        info->ApplyCamoWeapon(camo);
        ++changed;
    }
    return changed;
}

}  // namespace pinehunt

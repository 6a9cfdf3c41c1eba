/*
 * Keeps weapon camouflages in step between the players of a room. When a camouflage is applied to
 * one of the local hunter's weapons, its number is published as a player property with one key per
 * weapon slot; RemoteWeaponCamo reads those keys from the other players and dresses their avatars'
 * weapons. Weapon sets receive their camouflage components on first use, so the paths here dress
 * the set before reading or painting a weapon. BindLoadoutToMatch connects the match's ports to
 * this code.
 */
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

// Tells whether the set belongs to the local hunter; false as long as there is no local network
// player.
bool IsLocalSet(const WeaponSet& set) {
    NetworkPlayer* local = GameManager::myNetworkPlayer();
    return local != nullptr && local->weapons() == &set;
}

// The set's own WeaponCamoApply marks it as done, so repeated calls cost one lookup. Whether the
// set is local is decided at this first dressing and not looked at again.
void EnsureDressed(WeaponSet& set) {
    if (set.GetComponent<WeaponCamoApply>() == nullptr)
        DressWeaponSet(set, SharedLoadoutContent(), IsLocalSet(set));
}

// Finds the weapon's set and dresses it on the way. Null for a weapon outside any set, such as one
// without a WeaponSet above it.
WeaponSet* SetOf(Weapon& weapon) {
    WeaponSet* set = weapon.GetComponentInParent<WeaponSet>();
    if (set != nullptr) EnsureDressed(*set);
    return set;
}

// Matches by object identity, not by weapon kind; -1 when the set does not hold this weapon.
int SlotOf(const WeaponSet& set, const Weapon& weapon) {
    for (int slot = 0; slot < set.slotCount(); ++slot) {
        if (set.weapon(slot) == &weapon) return slot;
    }
    return -1;
}

// Tells the room what the local hunter's weapon wears now.
void Publish(WeaponSet* set, Weapon& weapon) {
    if (set == nullptr || !IsLocalSet(*set)) return;
    // Reads back what the weapon wears instead of trusting the number requested, so the room hears
    // only of a camouflage that took effect.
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

// Inverse of CamoKey: the slot number, or -1 for any key that is not one of ours. With 5 slots
// "Camo3" gives 3, while "Camo07", "Camo" and "Camo12" give -1.
int CamoSlotOf(const Value& key, int slotCount) {
    static constexpr std::string_view kPrefix = "Camo";
    const std::string* text = key.as<std::string>();
    if (text == nullptr || text->size() <= kPrefix.size() ||
        std::string_view(*text).substr(0, kPrefix.size()) != kPrefix)
        return -1;
    const std::string_view digits = std::string_view(*text).substr(kPrefix.size());
    // What std::to_string writes for a slot: no sign, no leading zero; nine digits at most
    // keep the number within an int.
    if ((digits.size() > 1 && digits.front() == '0') || digits.size() > 9) return -1;
    int slot = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        slot = slot * 10 + (c - '0');
        // Further digits can only make the number larger, so the first excess settles it.
        if (slot >= slotCount) return -1;
    }
    return slot;
}

std::optional<int> AppliedCamo(Weapon& weapon) {
    // Called for its side effect: the appliers must exist before the camouflage is asked for.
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
    // A property update that arrives before the avatar or its weapons exist dresses nothing, so
    // the repeated pass picks it up later. The name must stay the same as in OnDisable, which
    // cancels by it.
    InvokeRepeating("Refresh", kRefreshPeriod, kRefreshPeriod, [this] { Refresh(); });
}

void RemoteWeaponCamo::OnDisable() {
    CancelInvoke("Refresh");
    NetworkBehaviour::OnDisable();
}

void RemoteWeaponCamo::OnPlayerPropertiesUpdate(const NetPlayer& player, const PropertyTable&) {
    DressAvatarOf(player);
}

// Goes over all players in the room and returns how many weapons changed camouflage; 0 outside a
// room.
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

// The bound ports are members of the new component, so they exist only as long as it does.
RemoteWeaponCamo& BindLoadoutToMatch(World& world) {
    auto& remote = world.Create("RemoteWeaponCamo").AddComponent<RemoteWeaponCamo>();
    camouflagePort.Bind(remote.camouflages, remote);
    weaponTestOfferPort.Bind(remote.trialOffer, remote);
    return remote;
}

// Paints another player's weapons to match their published properties and returns how many
// changed. The local actor is skipped, since its weapons are the source of what gets published.
int RemoteWeaponCamo::DressAvatarOf(const NetPlayer& player) {
    NetworkClient& client = NetworkClient::Current();
    if (player.actorNumber == client.localActor()) return 0;
    NetworkPlayer* avatar = GameManager::GetNetWorkPlayer(player.ref());
    WeaponSet* set = avatar != nullptr ? avatar->weapons() : nullptr;
    if (set == nullptr) return 0;
    // One walk over the properties finds every slot's key, where a search per slot built
    // its key and compared it with every property; the first entry of a key counts, as the
    // search found it. The list is taken out while in use, so a call made from inside a
    // dressing gets its own.
    std::vector<const Value*> found = std::move(published_);
    const int slots = set->slotCount();
    // Clears pointers left from an earlier call, which may no longer be valid, while reusing the
    // memory.
    found.assign(static_cast<size_t>(slots), nullptr);
    for (const auto& [key, value] : player.customProperties) {
        const int slot = LoadoutMatchBinding::CamoSlotOf(key, slots);
        if (slot >= 0 && found[static_cast<size_t>(slot)] == nullptr)
            found[static_cast<size_t>(slot)] = &value;
    }
    int changed = 0;
    for (int slot = 0; slot < slots; ++slot) {
        const Value* published = found[static_cast<size_t>(slot)];
        Weapon* weapon = set->weapon(slot);
        if (published == nullptr || weapon == nullptr) continue;
        // Has to come before the lookup below, as dressing is what adds the applier info. Sets
        // with nothing published are left undressed.
        EnsureDressed(*set);
        WeaponCamoApplyInfo* info = weapon->GetComponent<WeaponCamoApplyInfo>();
        const int camo = published->get<int32_t>(0);
        // Weapons already wearing the number are passed over, so the periodic refresh does not
        // repaint them or count them.
        if (info == nullptr || info->GetCamoNumber() == camo) continue;
        info->ApplyCamoWeapon(camo);
        ++changed;
    }
    published_ = std::move(found);
    return changed;
}

}  // namespace pinehunt

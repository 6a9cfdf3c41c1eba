#pragma once
// What the match asks of the loadout, ready to bind to the match's camouflage and
// weapon-test hooks, and the component that shows other hunters' camouflages.
//
// - AppliedCamo / ApplyStoredCamo / ApplyCamo act on a weapon of an avatar's weapon set.
//   The set gets its camouflage appliers (DressWeaponSet) the first time it is asked, so an
//   avatar template without them still works. Dressing the local hunter's weapon also
//   publishes what it wears in the player property "Camo" + slot, so other clients can show
//   it (a camouflage number, decimal slot; read by RemoteWeaponCamo).
// - Trial is the weapon-test offer as the match reads it (TestingWeapon::ActiveTrial).
//
// RemoteWeaponCamo (one per match scene) dresses the weapons of every other player's
// avatar as that player published them: when the properties change, and every half second
// for avatars created after their owner's properties arrived. It also serves the match's
// camouflage and weapon-test ports for the scene (BindLoadoutToMatch binds them).
// All of it runs on the main loop with the device current.

#include <optional>
#include <string>
#include <vector>

#include "match/WeaponPorts.h"
#include "menu/TestingWeapon.h"
#include "platform/net/NetworkCallbacks.h"

namespace pinehunt {

class Weapon;

namespace LoadoutMatchBinding {
std::optional<int> AppliedCamo(Weapon& weapon);
void ApplyStoredCamo(Weapon& weapon);
void ApplyCamo(Weapon& weapon, int camonumber);
std::optional<TestingWeapon::Trial> Trial();
// The player property that carries what slot `slot` wears: "Camo" + slot.
std::string CamoKey(int slot);
// The slot below `slotCount` whose CamoKey `key` is (a string equal to it), or -1.
int CamoSlotOf(const Value& key, int slotCount);
}  // namespace LoadoutMatchBinding

class RemoteWeaponCamo : public NetworkBehaviour {
  public:
    static constexpr float kRefreshPeriod = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void OnPlayerPropertiesUpdate(const NetPlayer& player, const PropertyTable& changed) override;

    // Dresses every other player's avatar as published; returns the weapons it changed.
    int Refresh();

    // What the match's ports reach: the loadout's camouflage operations and trial offer.
    struct Camouflages final : CamouflagePort {
        std::optional<int> AppliedCamo(Weapon& weapon) override;
        void ApplyStoredCamo(Weapon& weapon) override;
        void ApplyCamo(Weapon& weapon, int camonumber) override;
    };
    struct TrialOffer final : WeaponTestOfferPort {
        std::optional<TestWeapon> TestingWeapon() override;
    };
    Camouflages camouflages;
    TrialOffer trialOffer;

  private:
    int DressAvatarOf(const NetPlayer& player);
    // Per slot, the value the player published for it (kept to spare an allocation).
    std::vector<const Value*> published_;
};

class World;
// Puts the loadout's match side into a match scene: a RemoteWeaponCamo bound to the
// camouflage and weapon-test ports (it is their binder, so they go with the scene).
RemoteWeaponCamo& BindLoadoutToMatch(World& world);

}  // namespace pinehunt

#pragma once
// What the match asks of the weapon shop's components when it arms the local hunter: the
// weapon-test offer of the selection panel and the weapon camouflages. Both belong to the
// menu and may be missing from a scene; their components (or the scene builder that wires
// them) bind these ports. With none bound the match arms plain weapons, and the absence is
// logged once per device.
//
// Calls run on the main loop with the device current and never call back into the match.

#include <optional>

#include "platform/engine/Port.h"

namespace pinehunt {

class Weapon;

class WeaponTestOfferPort {
  public:
    virtual ~WeaponTestOfferPort() = default;

    struct TestWeapon {
        int gameplayWeaponIndex = -1;  // slot in the match weapon set
        int camoIndexToTest = -1;
    };
    // The offer when UseTestingWeapon is set; none otherwise.
    virtual std::optional<TestWeapon> TestingWeapon() = 0;
};

class NullWeaponTestOfferPort final : public WeaponTestOfferPort {
  public:
    std::optional<TestWeapon> TestingWeapon() override { return std::nullopt; }
};

inline const Port<WeaponTestOfferPort, NullWeaponTestOfferPort> weaponTestOfferPort{
    "weapon-test offer"};

class CamouflagePort {
  public:
    virtual ~CamouflagePort() = default;

    // The camouflage last applied to the weapon (appliedChemo); none when it has no applier.
    virtual std::optional<int> AppliedCamo(Weapon& weapon) = 0;
    // ApplyCamoWeapon(): the weapon's stored equipped camouflage.
    virtual void ApplyStoredCamo(Weapon& weapon) = 0;
    // ApplyCamoWeapon(camonumber).
    virtual void ApplyCamo(Weapon& weapon, int camonumber) = 0;
};

class NullCamouflagePort final : public CamouflagePort {
  public:
    std::optional<int> AppliedCamo(Weapon&) override { return std::nullopt; }
    void ApplyStoredCamo(Weapon&) override {}
    void ApplyCamo(Weapon&, int) override {}
};

inline const Port<CamouflagePort, NullCamouflagePort> camouflagePort{"camouflage dressing"};

}  // namespace pinehunt

#pragma once
// What the pickups ask of the loadout, which lives beside the match and may be missing from
// a scene: painting a dropped weapon's model with a camouflage. The scene builder that
// places the loadout's match side binds `dropCamouflagePort`; with none bound a drop keeps
// its number and shows the weapon's own look (the absence is logged once per device).
//
// Calls run on the main loop with the device current and never call back into the pickup.

#include "platform/engine/Port.h"

namespace pinehunt {

class GameObject;

class DropCamouflagePort {
  public:
    virtual ~DropCamouflagePort() = default;
    // Puts camouflage `camoNumber` (0: the weapon's own look; never negative) on the weapon
    // model under `drop`, with the local hunter's camouflage table (ApplyCamoWeaponOnItemDrop).
    // A drop without a model, or a number the table does not hold, shows its own look.
    virtual void PaintDrop(GameObject& drop, int camoNumber) = 0;
};

class NullDropCamouflagePort final : public DropCamouflagePort {
  public:
    void PaintDrop(GameObject&, int) override {}
};

inline const Port<DropCamouflagePort, NullDropCamouflagePort> dropCamouflagePort{
    "dropped-weapon camouflage"};

}  // namespace pinehunt

#pragma once
// The aim ray of the local player's body and automatic fire. Each physics step:
//   1. the weapon in hand W (from the weapon set); reachDistance = W's range;
//   2. a ray from the main camera along its forward (where W aims), reachDistance + the
//      walker's height modifier long, against rayMask, passing through the player's own
//      avatar;
//   3. on a hit: the marker's aim point and covered object are the hit; when the object's
//      tag is TagFilter ("Flesh": creatures and bots) and automatic fire is on, W fires
//      through the kit (which keeps its rate of fire and ammunition rules);
//   4. without a hit (or without a weapon) nothing is covered.
// Without a camera or a weapon set the step only clears the covered object.

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

namespace pinehunt {

class BodyWalker;
class Weapon;
class WeaponSet;

class AutoShoot : public Component {
  public:
    Ref<GameObject> mainCamTransform;
    Ref<Weapon> weaponBehaviourComponent;
    Ref<BodyWalker> fpsWalkerComponent;
    float reachDistance = 0;
    LayerMask rayMask = LayerMask::All().Without(Layers::Volumes);
    std::string TagFilter = "Flesh";
    Ref<WeaponSet> playerWeaponComponent;
    std::optional<RaycastHit> hit;

    // Shots fired by this component (for tests and the simulator's tallies).
    int autoShots() const { return autoShots_; }

    void FixedUpdate() override;

  private:
    std::optional<RaycastHit> CastAimRay(Vector3 origin, Vector3 direction, float length);

    int autoShots_ = 0;
};

}  // namespace pinehunt

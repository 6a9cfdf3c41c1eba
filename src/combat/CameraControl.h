#pragma once
// The local player's main camera: first person at the body's eye with stance, lean, bob and
// roll, third person on an orbit behind the body with zoom and obstacle avoidance, the
// switch between the two on the camera-toggle button, and the landing dip of the gun. The
// motion itself is CameraRig's step; this component gathers its records from the touch-
// input layer and the kit parts of `playerObj` and `weaponObj`, and applies the result.
//
// It is also where other components find the local player (`playerObj`, the first-person
// body, and `weaponObj`, the weapon set object). Both go away when the player dies or is
// revived (a new avatar): LocalBody() and LocalWeapons() return null then, and callers must
// check; a new avatar sets them again (SetLocalPlayer).
//
// Runs in LateUpdate, after the body moved and the look component turned this frame.
// Kit parts are looked up again whenever `playerObj` or `weaponObj` changes.

#include <string>

#include "combat/CameraRig.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/Layers.h"

namespace pinehunt {

class BodyActions;
class BodyWalker;
class FirstPersonBody;
class GunSway;
class HeadBob;
class IronSights;
class LookControl;
class ThirdPersonModel;
class WalkerStance;
class WeaponSet;

class CameraControl : public Component {
  public:
    static constexpr const char* kToggleButton = "CameraToggle";

    Ref<GameObject> playerObj;
    Ref<GameObject> weaponObj;
    // The third-person model of the local avatar (notes the switch back to first person).
    Ref<ThirdPersonModel> thirdPersonModel;
    // What the orbit's obstacle test hits.
    LayerMask clipMask = LayerMask::All().Without(Layers::Volumes).Without(Layers::Players);
    // Set by whoever moves the world's origin (scene setting); the follow point jumps then.
    double worldRecentredAt = -1e30;

    // Settings and running state of the step (the Part's fields).
    CameraRig rig;

    // The main camera's CameraControl on the current device, or nullptr.
    static CameraControl* Main();
    // The local player's body and weapon set while they are alive, else nullptr.
    FirstPersonBody* LocalBody() const;
    WeaponSet* LocalWeapons() const;
    void SetLocalPlayer(GameObject* body, GameObject* weapons);

    static float ClampAngle(float angle, float min, float max) {
        return CameraRig::ClampAngle(angle, min, max);
    }
    // The obstacle test: a sphere of `sphereSizeTpCol` from `target` along `direction`
    // over the zoom distance against `clipMask`; a hit on "Usable" or "NoHitMark" counts
    // as none. The hit distance - zoom distance + `rayTestPadding`, or 0.
    float AdjustLineOfSight(Vector3 target, Vector3 direction) const;

    bool thirdPersonActive() const { return rig.state.thirdPersonActive; }

    void Start() override;
    void LateUpdate() override;

  private:
    struct KitParts {
        Ref<GameObject> forPlayer, forWeapons;
        Ref<BodyWalker> walker;
        Ref<WalkerStance> stance;
        Ref<LookControl> look;
        Ref<IronSights> sights;
        Ref<GunSway> sway;
        Ref<HeadBob> bob;
        Ref<BodyActions> actions;
        Ref<WeaponSet> weapons;
    };
    void FindKitParts();
    CameraKitRecord ReadKit();
    void Apply(const CameraEffects& effects);

    KitParts kit_;
    // The names read every frame, found once in the input layer.
    struct Names {
        InputName toggle{kToggleButton};
        InputName lookX{InputAxes::kLookX}, lookY{InputAxes::kLookY}, scroll{InputAxes::kScroll};
        InputName horizontal{InputAxes::kHorizontal}, vertical{InputAxes::kVertical};
    };
    Names names_;
};

}  // namespace pinehunt

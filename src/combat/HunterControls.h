#pragma once
// The local hunter's body played from the touch-input layer, as the player's thumbs do:
// each frame
//   - the move stick ("Horizontal", "Vertical") walks the body (a push beyond
//     `runThreshold`, or the stick pushed while "Run" is held, runs);
//   - the look axes turn the view through the look component (not while the camera orbits
//     freely in third person: then the look input turns the orbit);
//   - "Fire" held fires the weapon in hand (the kit keeps the rate of fire); "Reload",
//     "Jump" and "SwitchWeapon" pressed act once; "Zoom" held aims through the sights.
// Parts that are not set are skipped. A dead body is not driven.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/input/TouchInput.h"

namespace pinehunt {

class BodyActions;
class BodyWalker;
class CameraControl;
class FirstPersonBody;
class IronSights;
class LookControl;
class WeaponSet;

class HunterControls : public Component {
  public:
    static constexpr const char* kFire = "Fire";
    static constexpr const char* kReload = "Reload";
    static constexpr const char* kJump = "Jump";
    static constexpr const char* kRun = "Run";
    static constexpr const char* kSwitchWeapon = "SwitchWeapon";
    static constexpr const char* kZoom = "Zoom";

    Ref<BodyWalker> walker;
    Ref<LookControl> look;
    Ref<WeaponSet> weapons;
    Ref<IronSights> sights;
    Ref<BodyActions> actions;
    Ref<FirstPersonBody> body;
    Ref<CameraControl> cameraControl;
    float runThreshold = 0.9f;

    // Shots the fire button took (for tests and the simulator's tallies).
    int shots() const { return shots_; }

    void Update() override;

  private:
    void SwitchToNextWeapon(WeaponSet& set);
    int shots_ = 0;
    // The names read every frame, found once in the input layer.
    struct Names {
        InputName horizontal{InputAxes::kHorizontal}, vertical{InputAxes::kVertical};
        InputName lookX{InputAxes::kLookX}, lookY{InputAxes::kLookY};
        InputName fire{kFire}, reload{kReload}, jump{kJump}, run{kRun};
        InputName switchWeapon{kSwitchWeapon}, zoom{kZoom};
    };
    Names names_;
};

}  // namespace pinehunt

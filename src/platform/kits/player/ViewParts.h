#pragma once
// The parts of the first-person body that the camera reads and drives, as plain data that
// the kit's animation, the game and tests set and read. Each is a component on the body,
// the camera or the weapon set object (the camera looks for them with GetComponent on those
// objects, so a scene may leave any of them out: a missing part reads as its defaults).
//
// Angles are degrees, offsets are units in the camera's local space.

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

// The body's stance beyond the walker's crouch: lying down, swimming, and a setting that
// keeps the view locked to the look input.
class WalkerStance : public Component {
  public:
    bool prone = false;
    bool swimming = false;
    bool constantLook = false;
};

// Head bob and roll of the first-person view, as the kit's animation produces them.
class HeadBob : public Component {
  public:
    Vector3 bobOffset{0, 0, 0};         // camera position offset of the bob
    Vector3 bobAngles{0, 0, 0};         // camera angle offset of the bob
    Vector3 cameraAnimOffset{0, 0, 0};  // camera animation position offset
    Vector3 cameraAnimAngles{0, 0, 0};  // camera animation angles
    float strafeRoll = 0;               // roll while strafing
    float lookRoll = 0;                 // roll from turning
    float rollReturnSpeed = 8;          // speed the roll returns to level
    float swimRollReturnSpeed = 2;      // the same under water
};

// The weapon's sights: aiming through them and the offsets that place the gun.
class IronSights : public Component {
  public:
    bool aiming = false;           // aiming through the sights
    bool weaponReady = true;       // not switching weapons
    bool meleeSwingDelay = false;  // a melee swing still runs
    float jumpOffset = 0;          // gun dip of a landing (the camera's gunDown)
    float sideOffset = 0;          // sideways gun offset while moving
    float raiseOffset = 0;         // raise of the gun while moving
};

// Gun sway: turned off in third person.
class GunSway : public Component {
  public:
    bool swayEnabled = true;
};

// The body's action input that the camera reads to tell an idle player from an active one.
class BodyActions : public Component {
  public:
    bool firing = false;
    bool throwingGrenade = false;
    bool meleeAttack = false;
};

// The third-person model of an avatar: which weapon it shows and when the view last
// switched back to first person.
class ThirdPersonModel : public Component {
  public:
    int old_WeaponNumber = 0;  // the weapon slot the model last showed
    bool female = false;
    double lastViewSwitchTime = -1;
};

}  // namespace pinehunt

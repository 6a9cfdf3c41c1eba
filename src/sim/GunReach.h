#pragma once
// How close the autopilot walks to its target and from how far it fires, for the gun in
// hand, as a player plays it: a gun is listed with the range its shot reaches, but a
// player fires a short gun (the double barrel, a knife) only from well inside it, where
// its two shots land before the target is gone.
//
// A gun's effective reach is half its listed range, never less than a knife's reach (or
// its whole range when that is shorter). A gun whose effective reach is shorter than the
// autopilot's engage distance is a short gun: the autopilot walks in to its effective
// reach and fires only within a quarter more of it (so that a target that steps back a
// little is still shot), never beyond its range. Any other gun is played as before: the
// autopilot stops at the engage distance and fires within the gun's listed range. The
// autopilot asks this when it hunts an animal alone (Autopilot::Reach).

namespace pinehunt {

struct GunReach {
    float closeIn = 0;     // it walks until the target is this close
    float fireWithin = 0;  // it holds the fire button only when the target is this close
};

// `range` is the gun's listed range in metres (0 for a gun without a ray, which is fired
// from nowhere), `engageDistance` the autopilot's.
GunReach ReachOf(float range, float engageDistance);

}  // namespace pinehunt

#pragma once
// One shot along a ray, shared by the hunter's weapons and the bot soldiers' weapon fire:
// the nearest collider not belonging to the shooter is hit, and its ShotReceiver (on the
// collider's object or a parent) takes the damage.
//
// Tags decide how the hit looks to the effects layer: "Flesh" (creatures and bots) and
// "Player" (hunters) are bodies, and an object tagged "NoHitMark" gets no impact mark.

#include <optional>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

namespace pinehunt {

inline constexpr std::string_view kFleshTag = "Flesh";
inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kNoHitMarkTag = "NoHitMark";
inline constexpr std::string_view kUsableTag = "Usable";

// What shots may stop on: everything but the trigger volumes' layer.
inline constexpr LayerMask kShotMask = LayerMask::All().Without(Layers::Volumes);

struct ShotRequest {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // need not be normalised; zero hits nothing
    float range = 0;             // [Limits: >= 0]; 0 hits nothing
    float damage = 0;
    std::optional<int> attacker;
    LayerMask mask = kShotMask;
    // Colliders on this object or below it are passed through (the shooter's own avatar).
    const GameObject* shooter = nullptr;
};

struct ShotResult {
    bool hit = false;
    RaycastHit where;            // valid when `hit`
    bool damagedTarget = false;  // a ShotReceiver took the shot
    bool flesh = false;          // the hit object or its root is tagged "Flesh"
    bool player = false;         // the hit object or its root is tagged "Player"
    bool showHitMark = false;    // hit, and the hit object is not tagged "NoHitMark"
};

// Casts the ray in the current device's collision world and delivers the damage.
ShotResult FireShot(const ShotRequest& request);

// The nearest hit of the ray whose collider is not on `ignored` or below it (colliders as
// the last fixed step left them; triggers ignored).
std::optional<RaycastHit> NearestHitExcept(Vector3 origin, Vector3 direction, float range,
                                           LayerMask mask, const GameObject* ignored);

}  // namespace pinehunt

#pragma once
// What every pickup does the same way: its lifetime, its unique name, its sounds and the
// local hunter it serves. Main loop only, with the pickup's device current.

#include <string>

#include "platform/engine/MathUtil.h"
#include "platform/engine/media/AudioClip.h"

namespace pinehunt {

class GameObject;
class NetworkPlayer;
class NetworkView;
class WeaponSet;

namespace PickupBasics {

// A pickup leaves the room this long after it was made, unless taken before.
inline constexpr float kLifetimeSeconds = 180;
inline constexpr const char* kDestroyAfterSomeTime = "DestroyAfterSomeTime";
// Pickup sounds: at the pickup, fully 3D, heard to 500 units (the one-shot source's reach).
inline constexpr float kSoundVolume = 0.75f;

// The object's name followed by its view number, the same on every client ("TrowGunRPC"
// and the tests find a pickup by it). Without a networked view the name stays.
void NameUniquely(GameObject& pickup, const NetworkView* view);
// DestroyAfterSomeTime: the owner of the view (the master client for room objects)
// destroys the pickup everywhere; other clients wait for that destruction.
void DestroyIfMine(GameObject& pickup, NetworkView* view);
// Plays `clip` at `at` (nothing for an empty clip: a template without that sound).
void PlayAt(const AudioClip& clip, Vector3 at);
// The local hunter's avatar and weapon set; null outside a match or before it is made.
NetworkPlayer* LocalHunter();
WeaponSet* LocalWeapons();
// The physics passes between the pickup's colliders and the local hunter's capsule while
// the hunter's body is active, so the hunter does not stumble on what it takes.
void IgnoreLocalCapsule(GameObject& pickup);

}  // namespace PickupBasics

}  // namespace pinehunt

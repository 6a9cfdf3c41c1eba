#pragma once
// The object templates of a match that the match itself creates by name:
//   "Player1"     the networked hunter avatar (NetworkPlayer on the root; the first-person
//                 rig, inactive until the owner's copy switches it on: camera, effects, the
//                 body with its "Player" capsule, the weapon set filled from weapons.json,
//                 the effect pool; one third-person model, second model, name label,
//                 highlight and trap spot per character; sky and night light)
//   "Spectator"   the spectator camera rig (created locally, not networked)
//   weapon drops  one networked room object per droppable weapon's `weaponDropObj`, a
//                 WeaponPickup (content/PickupContent.h)
//   item drops    "HealthDrop", "TrapDrop", "GrenadeDrop": entries 18, 20 and 22 of the
//                 HUD's allItemsInGame, HealthPickups, with the field items' pickups
// The names of the avatar and the spectator are the game-settings asset's Player1 and
// SpactatePlayer entries.

#include <string>

namespace pinehunt {

class Device;

namespace MatchTemplates {
inline constexpr const char* kPlayer1 = "Player1";
inline constexpr const char* kSpectator = "Spectator";
inline constexpr const char* kHealthDrop = "HealthDrop";
inline constexpr const char* kTrapDrop = "TrapDrop";
inline constexpr const char* kGrenadeDrop = "GrenadeDrop";
// Character models on the avatar: numbers 0 to kCharacterModels - 1.
inline constexpr int kCharacterModels = 10;
// The avatar's object names, for tests and the autopilot.
inline constexpr const char* kFpsCamera = "FPSCamera";
inline constexpr const char* kFpsEffects = "FPSEffects";
inline constexpr const char* kFpsPlayer = "FPSPlayer";
inline constexpr const char* kFpsWeapons = "FPSWeapons";
inline constexpr const char* kObjectPooling = "ObjectPooling";
inline constexpr float kBodyHitPoints = 500;
}  // namespace MatchTemplates

// Registers every template above on the device (weapons from WeaponsContent::Shared()).
void RegisterMatchTemplates(Device& device);

}  // namespace pinehunt

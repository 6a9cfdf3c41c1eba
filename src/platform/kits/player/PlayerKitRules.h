#pragma once
// The game rules the player kit carries, as values and small pure functions, so the body,
// the creature side and the tests read the same thresholds.

#include "platform/engine/media/AudioClip.h"

namespace pinehunt::PlayerKitRules {

// A body below this many hit points is offered a heal; at or above it the offer is hidden.
inline constexpr float kHealOfferBelow = 150;
// A body whose hit points fall below this dies.
inline constexpr float kDeathBelow = 1;
// Damage of one creature attack on a hunter while the tutorial hunt runs, whatever the
// creature's own damage.
inline constexpr float kTutorialCreatureDamage = 3;
// Character numbers from this one up use the second death sound.
inline constexpr int kSecondDeathSoundFromCharacter = 9;

inline bool WantsHealOffer(float hitPoints) {
    return hitPoints < kHealOfferBelow;
}

inline bool IsDeadly(float hitPoints) {
    return hitPoints < kDeathBelow;
}

// What a creature's attack takes from a hunter: the creature's damage, or the tutorial
// damage while the tutorial hunt runs.
inline float CreatureHitDamage(float creatureDamage, bool tutorialHuntRunning) {
    return tutorialHuntRunning ? kTutorialCreatureDamage : creatureDamage;
}

inline const AudioClip& DeathSoundFor(int characterNumber, const AudioClip& first,
                                      const AudioClip& second) {
    return characterNumber < kSecondDeathSoundFromCharacter ? first : second;
}

}  // namespace pinehunt::PlayerKitRules

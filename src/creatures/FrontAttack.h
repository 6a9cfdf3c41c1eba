#pragma once
// The visual of a monster's ranged ground attack, on the ranged attack's effect object.
//
// PrepeareAttack(targetPoint): with effectWithAnimation the mesh effect runs (ps played
// when playPS, `delay` seconds, then "Attack" on every animator of `anim`). Otherwise the
// wave starts toward the target: each frame until `randomTimer` passes `spawnDuration` it
// advances along the forward direction taken at the start (speed x `drug` each frame), and
// every `spawnRate` units a crater is created on the ground (spread by `positionOffset`,
// scaled with `changeScale`, removed after its particle effect's duration). A crater spot
// whose downward ray misses the ground is skipped and the wave waits for the next frame
// (so a frozen time scale cannot spin it within one frame).

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Animator;
class ParticleSystem;

class FrontAttack : public Component {
  public:
    static constexpr float kRayHeight = 150;

    Vector3 startRotation{0};
    float speed = 15;
    float drug = 1;
    std::string craterTemplate;  // empty: no craters
    Ref<ParticleSystem> ps;
    bool playPS = false;
    float spawnRate = 1;
    float spawnDuration = 1;
    float positionOffset = 0;
    bool changeScale = false;
    float randomTimer = 0;
    float attackingTimer = 0;
    float startSpeed = 0;
    Vector3 stepPosition{0};
    bool effectWithAnimation = false;
    std::vector<Ref<Animator>> anim;
    float delay = 0;
    bool playMeshEffect = false;
    float startScale = 1;
    Vector3 position{0};
    Vector3 forward{0};

    void PrepeareAttack(Vector3 targetPoint);
    bool waving() const { return waving_; }
    int cratersMade() const { return craters_; }

  private:
    Routine MeshEffect();
    Routine StartMove();
    // One wave step; false when the crater spot missed the ground.
    bool Step(bool hasTerrain);

    bool waving_ = false;
    int craters_ = 0;
};

}  // namespace pinehunt

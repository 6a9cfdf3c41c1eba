#pragma once
// What a shot ray tells the thing it hit. A component that can be shot (a hunter's avatar,
// a creature's controller, a bot soldier's health) also derives from ShotReceiver; the ray
// looks for one on the hit collider's object first, then on its parents, so an avatar
// whose collider sits on a child object receives its own hits.

#include <optional>

#include "platform/physics/RaycastHit.h"

namespace pinehunt {

struct ShotInfo {
    float damage = 0;
    // The player whose shot it was (the shooter's actor number); none for a bot's shot.
    std::optional<int> attacker;
    RaycastHit hit;
};

class ShotReceiver {
  public:
    virtual ~ShotReceiver() = default;
    // Runs once per shot that hit this receiver, on the shooter's device. It may destroy
    // objects (destruction is deferred) and may not fire the shooting weapon again.
    virtual void ReceiveShot(const ShotInfo& shot) = 0;
};

}  // namespace pinehunt

#pragma once
// How a creature moves: the few navigation-agent operations its state machine uses. The
// kit drives a NavAgent through NavAgentMover (made at creation when the creature's object
// carries a NavAgent); a creature without one may be given any other mover.
//
// All calls come from the creature's Update (or its public operations) on the main loop.

#include "platform/engine/MathUtil.h"

namespace pinehunt {

class CreatureMover {
  public:
    virtual ~CreatureMover() = default;

    // False when the mover cannot get there (off the mesh, no mesh near the point).
    virtual bool SetDestination(Vector3 destination) = 0;
    virtual void ResetPath() = 0;
    virtual float speed() const = 0;
    virtual void setSpeed(float speed) = 0;
    virtual float stoppingDistance() const = 0;
    virtual void setStoppingDistance(float distance) = 0;
    virtual bool isStopped() const = 0;
    virtual void setIsStopped(bool stopped) = 0;
    virtual void setUpdateRotation(bool update) = 0;
    // A path is held (also after arrival, until ResetPath).
    virtual bool hasPath() const = 0;
    virtual bool pathPending() const = 0;
    // Along the path to its end; 0 without a path.
    virtual float remainingDistance() const = 0;
    virtual Vector3 velocity() const = 0;
    // Puts the creature at `position` at once; false when that is not possible.
    virtual bool Warp(Vector3 position) = 0;
    // Switched off for good when the creature dies (no path, no crowd slot).
    virtual void SetActive(bool active) = 0;
    // Able to move now (exists, active, on its mesh).
    virtual bool ready() const = 0;
};

}  // namespace pinehunt

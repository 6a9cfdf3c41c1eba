#pragma once
// A navigation agent: moves its object along the device's navmesh toward a destination,
// steering around other agents. It is in the crowd while active and enabled and on the
// mesh: enabling places it where its object stands; an object that stands off the mesh
// (more than about two units from it) leaves the agent off the mesh until Warp puts it
// on. Disabling clears its path.
//
// The crowd moves the object each frame after Update (NavWorld::OnAfterUpdate). Moving the
// object by hand re-places the agent there at the next crowd step, keeping its
// destination.
//
// Arrival: once the remaining distance is within stoppingDistance the agent halts; it
// keeps its path (hasPath stays true, remainingDistance stays readable) until ResetPath or
// a new destination.

#include <limits>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/nav/NavPath.h"

namespace pinehunt {

class NavWorld;

class NavAgent final : public Component {
  public:
    NavAgent() = default;
    ~NavAgent() override;

    // Movement settings; changes apply at once.
    float speed() const { return speed_; }  // top speed, units per second
    void setSpeed(float speed);
    float acceleration() const { return acceleration_; }  // units per second squared
    void setAcceleration(float acceleration);
    float angularSpeed() const { return angularSpeed_; }  // degrees per second
    void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float distance) { stoppingDistance_ = distance; }
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool update) { updateRotation_ = update; }

    // Asks for a path to `destination` (mapped to the nearest mesh point within ten units).
    // False when the agent is off the mesh or the point maps to no mesh.
    bool SetDestination(Vector3 destination);
    Vector3 destination() const { return destination_; }
    // Halts the agent (it keeps its path) / lets it go on.
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped);
    // Forgets the destination and the path; the agent slows to a halt.
    void ResetPath();
    // Puts the agent (and its object) at `position` mapped to the mesh. False, and the
    // object unmoved, when there is no mesh near `position`; the agent is then off the mesh.
    bool Warp(Vector3 position);

    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    // False while the agent is far from every detail centre of the crowd and steers without
    // avoidance (NavDetailPort.h).
    bool steeredInFull() const { return !coarse_; }
    // A path is being searched for.
    bool pathPending() const;
    // A path to the destination is held (also after arrival, until ResetPath).
    bool hasPath() const;
    NavPathStatus pathStatus() const;
    // Along the path to its end; 0 without a path, infinity while one is pending.
    float remainingDistance() const;
    Vector3 velocity() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavWorld;
    enum class Request { None, Pending, Moving, Arrived };
    void PushParameters();

    NavWorld* world_ = nullptr;
    int crowdIndex_ = -1;
    bool coarse_ = false;  // far from every detail centre: steered without avoidance
    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool updateRotation_ = true;
    bool stopped_ = false;
    Request request_ = Request::None;
    Vector3 destination_{0};
    Vector3 target_{0};       // the destination on the mesh
    Vector3 lastWritten_{0};  // where the crowd last put the object
    float brakingSpeed_ = std::numeric_limits<float>::infinity();  // top speed while braking
};

}  // namespace pinehunt

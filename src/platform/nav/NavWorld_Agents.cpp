// Keeping agents and their crowd entries in step: placement, requests, arrival.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorldImpl.h"

namespace pinehunt {

using namespace nav;

namespace {
// Closer than this to the end of its path an agent with no stopping distance has arrived.
constexpr float kArrivalEpsilon = 0.05f;
}  // namespace

// Detour's free functions accept null, so this also works before a crowd or query was made, and a
// second call does nothing harmful. The agents' list and their crowdIndex_ stay as they are;
// Unplace skips the crowd work once the crowd is null.
void NavWorld::Impl::Release() {
    dtFreeCrowd(crowd);
    crowd = nullptr;
    capacity = 0;
    used = 0;
    byIndex.clear();
    coarseAt.clear();
    steppingAt.clear();
    watchAt.clear();
    movedList.clear();
    stampAt.clear();
    velocityAt.clear();
    remainingAt.clear();
    dtFreeNavMeshQuery(query);
    query = nullptr;
    mesh = nullptr;
}

void NavWorld::Impl::EnsureCapacity(int needed, NavWorld& world) {
    if (crowd != nullptr && needed <= capacity) return;
    // Room starts at 64 and doubles until it fits: a 65th agent takes the crowd from 64 to 128.
    int size = std::max(64, capacity);
    while (size < needed)
        size *= 2;
    // Collected before any Unplace, since unplacing is what makes isOnNavMesh stop holding.
    // Unplacing must also come before the old crowd is freed, because it removes the entry from
    // that crowd and takes the watch off the transform.
    std::vector<NavAgent*> placed;
    for (NavAgent* a : agents) {
        if (a->isOnNavMesh()) placed.push_back(a);
    }
    for (NavAgent* a : placed)
        Unplace(*a);
    dtFreeCrowd(crowd);
    crowd = dtAllocCrowd();
    if (!crowd->init(size, kMaxAgentRadius, mesh->detour()))
        Fatal("NavWorld: Detour could not make a crowd");
    capacity = size;
    used = 0;
    // No watch is registered here: every agent was unplaced above.
    byIndex.assign(static_cast<size_t>(size), nullptr);
    coarseAt.assign(static_cast<size_t>(size), 0);
    steppingAt.assign(static_cast<size_t>(size), Stepping::Rests);
    watchAt.assign(static_cast<size_t>(size), MoveWatch{});
    for (int i = 0; i < size; ++i) {
        watchAt[static_cast<size_t>(i)].owner = this;
        watchAt[static_cast<size_t>(i)].index = i;
    }
    movedList.clear();
    // The `stamps` counter itself is not reset. A fresh memo holds the all-ones stamp, which
    // differs from 0, so no distance worked out in the old crowd is taken for a current one.
    stampAt.assign(static_cast<size_t>(size), 0);
    velocityAt.assign(static_cast<size_t>(size), Vector3(0));
    remainingAt.assign(static_cast<size_t>(size), RemainingMemo{});
    // Settings belong to the crowd object, so each new crowd needs them again. Slot 0 of the
    // avoidance settings and of the filters is the one ParamsOf names for every agent.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    // Medium quality: good enough steering at a fraction of the default's cost.
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    // Place calls EnsureCapacity again, but the room is already enough, so it returns at once. An
    // Arrived agent counts as having a target too: it is asked for again and goes through Pending
    // once more.
    for (NavAgent* a : placed) {
        const bool hadTarget = a->request_ != NavAgent::Request::None;
        if (Place(*a, a->transform().position(), world) && hadTarget) RequestTarget(*a);
    }
}

dtCrowdAgentParams NavWorld::Impl::ParamsOf(const NavAgent& agent) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(agent.radius_, 0.05f);
    p.height = std::max(agent.height_, 0.1f);
    p.maxAcceleration = std::max(agent.acceleration_, 0.0f);
    // A halted agent keeps its corridor and gets a top speed of 0, so resuming only needs new
    // parameters. Otherwise the lower of its own speed and the braking limit counts: speed 3.5
    // with a limit of 2 gives 2, with an infinite limit 3.5.
    const bool halted = agent.stopped_ || agent.request_ == NavAgent::Request::Arrived;
    p.maxSpeed = halted ? 0.0f : std::min(std::max(agent.speed_, 0.0f), agent.brakingSpeed_);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (!agent.coarse_) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// The agent must not be in the crowd already, as its crowdIndex_ is overwritten. The mesh is
// searched before anything changes, so a point with no polygon near leaves agent and object
// untouched.
bool NavWorld::Impl::Place(NavAgent& agent, Vector3 position, NavWorld& world) {
    if (mesh == nullptr || query == nullptr) return false;
    const float p[3] = {position.x, position.y, position.z};
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(p, kPlacementHalfExtents, &filter, &ref, nearest);
    if (ref == 0) return false;
    int placedCount = 0;
    for (NavAgent* a : agents)
        placedCount += a->isOnNavMesh() ? 1 : 0;
    // Must come before addAgent: growing replaces the crowd and hands out new indices. `nearest`
    // stays valid, being a point on the mesh and not part of the crowd.
    EnsureCapacity(placedCount + 1, world);
    const dtCrowdAgentParams params = ParamsOf(agent);
    const int index = crowd->addAgent(nearest, &params);
    if (index < 0) return false;
    agent.crowdIndex_ = index;
    const size_t at = static_cast<size_t>(index);
    used = std::max(used, index + 1);
    byIndex[at] = &agent;
    coarseAt[at] = agent.coarse_ ? 1 : 0;
    steppingAt[at] = Stepping::Rests;
    // The slot may have served another agent, so a new stamp drops its remembered distance and the
    // velocity copy is taken afresh.
    Changed(index);
    KeepVelocity(index);
    WriteObject(agent, ToVec(nearest), world);
    // Watched from the read-back on: the next change by anyone is heard.
    watchAt[at].moved = false;
    // Registered after WriteObject, so the placement's own move is not reported as someone else's.
    agent.transform().AddWatch(watchAt[at]);
    return true;
}

// Harmless for an agent that is not placed. The request is left alone, which lets EnsureCapacity
// send it again after re-placing; a caller that wants it gone clears it itself, as Warp does.
void NavWorld::Impl::Unplace(NavAgent& agent) {
    if (agent.crowdIndex_ < 0) return;
    if (crowd != nullptr) {
        const size_t at = static_cast<size_t>(agent.crowdIndex_);
        crowd->removeAgent(agent.crowdIndex_);
        byIndex[at] = nullptr;
        steppingAt[at] = Stepping::Rests;
        watchAt[at].moved = false;
        agent.transform().RemoveWatch(watchAt[at]);
    }
    agent.crowdIndex_ = -1;
}

// Only the height comes from the ground: mesh point (4, 1.2, 7) over ground at 1.35 puts the
// object at (4, 1.35, 7). When the ground gives no height there, the mesh's 1.2 stays.
void NavWorld::Impl::WriteObject(NavAgent& agent, Vector3 meshPoint, NavWorld& world) {
    Vector3 p = meshPoint;
    if (world.ground_) {
        if (auto h = world.ground_(p.x, p.z)) p.y = *h;
    }
    agent.transform().setPosition(p);
    // Read back: a parent's transform may round the value.
    agent.lastWritten_ = agent.transform().position();
}

// The agent must be placed, as its crowd index is used unchecked. The outcome is left in request_:
// Pending when the crowd took the target, None when no mesh is near the destination or the crowd
// refused it.
void NavWorld::Impl::RequestTarget(NavAgent& agent) {
    const float d[3] = {agent.destination_.x, agent.destination_.y, agent.destination_.z};
    dtPolyRef ref = 0;
    float target[3];
    query->findNearestPoly(d, kDestinationHalfExtents, &filter, &ref, target);
    Changed(agent.crowdIndex_);
    if (ref == 0 || !crowd->requestMoveTarget(agent.crowdIndex_, ref, target)) {
        agent.request_ = NavAgent::Request::None;
        const dtCrowdAgentParams params = ParamsOf(agent);
        crowd->updateAgentParameters(agent.crowdIndex_, &params);
        return;
    }
    agent.target_ = ToVec(target);
    // State and braking limit are set before ParamsOf reads them; otherwise an agent that had
    // arrived would set off with a top speed of 0.
    agent.request_ = NavAgent::Request::Pending;
    agent.brakingSpeed_ = std::numeric_limits<float>::infinity();
    const dtCrowdAgentParams params = ParamsOf(agent);
    crowd->updateAgentParameters(agent.crowdIndex_, &params);
}

// Follows the crowd's path search: Pending becomes Moving once the target is valid, and braking
// starts at the next call. A failed target ends the request in either state. Arrived is not left
// here, only by a new request, a reset or a warp.
void NavWorld::Impl::AdvanceRequest(NavAgent& agent) {
    const dtCrowdAgent* ag = crowd->getAgent(agent.crowdIndex_);
    switch (agent.request_) {
        case NavAgent::Request::Pending:
            if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                agent.request_ = NavAgent::Request::None;
            } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                agent.request_ = NavAgent::Request::Moving;
            }
            break;
        case NavAgent::Request::Moving:
            if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                agent.request_ = NavAgent::Request::None;
                break;
            }
            Brake(agent);
            break;
        case NavAgent::Request::None:
        case NavAgent::Request::Arrived:
            break;
    }
}

void NavWorld::Impl::Brake(NavAgent& agent) {
    const dtCrowdAgent* ag = crowd->getAgent(agent.crowdIndex_);
    // Far from the end (it lies beyond the corners the crowd keeps) nothing slows the agent.
    const bool endInSight =
        ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    const float stop = std::max(agent.stoppingDistance_, kArrivalEpsilon);
    const float left =
        endInSight ? Remaining(agent) - stop : std::numeric_limits<float>::infinity();
    // From v = sqrt(2 * a * d): with acceleration 8 and 1 unit left the limit is 4. The floor of
    // 0.2 takes over below 0.0025 units at that acceleration, so the agent still closes the last
    // bit instead of slowing without end.
    float braking = std::numeric_limits<float>::infinity();
    if (left <= 0) {
        agent.request_ = NavAgent::Request::Arrived;
    } else if (agent.acceleration_ > 0) {
        // The speed from which the agent can still halt in what is left of the way.
        braking = std::max(std::sqrt(2.0f * agent.acceleration_ * left), 0.2f);
    }
    // Parameters are sent only when something changed; two infinite limits compare equal, so an
    // agent far from its end costs nothing here. On arrival ParamsOf turns the new state into a
    // top speed of 0.
    if (agent.request_ == NavAgent::Request::Arrived || braking != agent.brakingSpeed_) {
        agent.brakingSpeed_ = braking;
        const dtCrowdAgentParams params = ParamsOf(agent);
        crowd->updateAgentParameters(agent.crowdIndex_, &params);
    }
}

// The agent must be placed. The path is walked again only if the entry's stamp moved on since the
// last answer, so repeated questions between crowd updates cost one comparison.
float NavWorld::Impl::Remaining(const NavAgent& agent) const {
    const size_t index = static_cast<size_t>(agent.crowdIndex_);
    RemainingMemo& memo = remainingAt[index];
    if (memo.stamp != stampAt[index]) {
        memo.value = WalkRemaining(*crowd->getAgent(agent.crowdIndex_));
        memo.stamp = stampAt[index];
    }
    return memo.value;
}

float NavWorld::Impl::WalkRemaining(const dtCrowdAgent& agent) const {
    const dtCrowdAgent* ag = &agent;
    const Vector3 at = ToVec(ag->npos);
    const Vector3 end = ToVec(ag->corridor.getTarget());
    if (ag->ncorners == 0) return Math::Distance(at, end);
    if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) {
        // Sums the legs from corner to corner: from (0,0,0) by (3,0,0) to (3,0,4) is 3 + 4 = 7,
        // not the straight 5.
        float total = 0;
        Vector3 prev = at;
        for (int i = 0; i < ag->ncorners; ++i) {
            const Vector3 c = ToVec(&ag->cornerVerts[i * 3]);
            total += Math::Distance(prev, c);
            prev = c;
        }
        return total;
    }
    // The end lies beyond the corners the crowd keeps: walk the whole corridor.
    std::vector<float>& corners = cornerScratch;
    corners.resize(static_cast<size_t>(kMaxCorners) * 3);
    int n = 0;
    // Only the points are needed, so flags and polygon refs are passed as null. At most
    // kMaxCorners points come back; on a path with more corners the sum ends at the last one
    // returned and is too short.
    query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                            ag->corridor.getPathCount(), corners.data(), nullptr, nullptr, &n,
                            kMaxCorners);
    float total = 0;
    Vector3 prev = at;
    for (int i = 0; i < n; ++i) {
        const Vector3 c = ToVec(&corners[static_cast<size_t>(i) * 3]);
        total += Math::Distance(prev, c);
        prev = c;
    }
    return total;
}

// NavAgent --------------------------------------------------------------------------------

NavAgent::~NavAgent() {
    if (world_ != nullptr) world_->Remove(*this);
}

void NavAgent::OnEnable() {
    gameObject().world().device().Service<NavWorld>().Add(*this);
}

void NavAgent::OnDisable() {
    if (world_ != nullptr) world_->Remove(*this);
}

// Off the mesh there is no entry to update, yet nothing is lost: the setters have stored their
// value already, and Place builds its parameters from the fields.
void NavAgent::PushParameters() {
    if (world_ == nullptr || crowdIndex_ < 0) return;
    const dtCrowdAgentParams params = world_->impl_->ParamsOf(*this);
    world_->impl_->crowd->updateAgentParameters(crowdIndex_, &params);
}

void NavAgent::setSpeed(float speed) {
    speed_ = speed;
    PushParameters();
}

void NavAgent::setAcceleration(float acceleration) {
    acceleration_ = acceleration;
    PushParameters();
}

void NavAgent::setRadius(float radius) {
    radius_ = radius;
    PushParameters();
}

void NavAgent::setHeight(float height) {
    height_ = height;
    PushParameters();
}

// True means the request was accepted, not that a path exists yet. Off the mesh the destination is
// not even stored, so the caller has to ask again once the agent is placed.
bool NavAgent::SetDestination(Vector3 destination) {
    if (world_ == nullptr || crowdIndex_ < 0) return false;
    // Asking again for the same point keeps the path (callers often ask every frame).
    if (request_ != Request::None && Math::Distance(destination, destination_) < 0.01f) return true;
    // Compared with the last accepted destination, slow drift adds up: a target creeping 0.004 per
    // call is asked for anew at the third call, 0.012 away.
    destination_ = destination;
    world_->impl_->RequestTarget(*this);
    return request_ != Request::None;
}

void NavAgent::setIsStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    PushParameters();
}

void NavAgent::ResetPath() {
    if (world_ == nullptr || crowdIndex_ < 0) {
        request_ = Request::None;
        return;
    }
    // The new stamp retires the remembered distance. The fields are cleared before PushParameters,
    // which gives an arrived or braking agent its normal speed back, unless it is stopped.
    world_->impl_->Changed(crowdIndex_);
    world_->impl_->crowd->resetMoveTarget(crowdIndex_);
    request_ = Request::None;
    brakingSpeed_ = std::numeric_limits<float>::infinity();
    PushParameters();
}

// Drops the destination and takes a new crowd entry at the given place. If no mesh is near, the
// agent has already left the crowd: it ends off the mesh, its object unmoved.
bool NavAgent::Warp(Vector3 position) {
    if (world_ == nullptr) return false;
    NavWorld::Impl& s = *world_->impl_;
    s.Unplace(*this);
    request_ = Request::None;
    brakingSpeed_ = std::numeric_limits<float>::infinity();
    return s.Place(*this, position, *world_);
}

bool NavAgent::pathPending() const {
    return request_ == Request::Pending;
}

// An arrived agent still has its path, until a reset, a warp or a new request.
bool NavAgent::hasPath() const {
    return request_ == Request::Moving || request_ == Request::Arrived;
}

NavPathStatus NavAgent::pathStatus() const {
    if (!hasPath()) return NavPathStatus::Invalid;
    const dtCrowdAgent* ag = world_->impl_->crowd->getAgent(crowdIndex_);
    return ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// Infinity while pending keeps a test such as "less than 1 left" from passing before the path is
// known. Without a path the answer is 0, so callers need hasPath to tell that from having arrived.
float NavAgent::remainingDistance() const {
    if (request_ == Request::Pending) return std::numeric_limits<float>::infinity();
    if (!hasPath()) return 0;
    return world_->impl_->Remaining(*this);
}

// Reads the dense copy, not the crowd entry, so it is as fresh as the last KeepVelocity for this
// agent.
Vector3 NavAgent::velocity() const {
    if (world_ == nullptr || crowdIndex_ < 0) return Vector3(0);
    return world_->impl_->velocityAt[static_cast<size_t>(crowdIndex_)];
}

}  // namespace pinehunt

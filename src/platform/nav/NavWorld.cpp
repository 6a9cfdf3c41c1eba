/*
 * Moves agents with a Detour crowd and answers path, position and line queries on the same mesh.
 * OnFixedStep only counts; OnAfterUpdate then re-places agents whose objects were moved from
 * outside and runs one crowd step for each counted step, after which the objects follow their
 * crowd entries. Agents are registered whether or not a mesh is set, and SetNavMesh takes them off
 * the old mesh and places them on the new one. Crowd slots link the two sides: an agent's
 * crowdIndex_ also indexes the per-slot arrays.
 */
#include "platform/nav/NavWorld.h"

#include <algorithm>
#include <cfloat>
#include <limits>

#include "platform/engine/Clock.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavDetailPort.h"
#include "platform/nav/NavDetour.h"
#include "platform/nav/NavWorldImpl.h"

namespace pinehunt {

using namespace nav;

NavWorld::NavWorld() : impl_(std::make_unique<Impl>()) {}

NavWorld::~NavWorld() {
    for (NavAgent* a : impl_->agents) {
        impl_->Unplace(*a);
        // An agent may outlive the world, so its pointer back is cleared.
        a->world_ = nullptr;
    }
    impl_->Release();
}

int NavWorld::agentCount() const {
    return static_cast<int>(impl_->agents.size());
}

NavWorld& Navigation::World() {
    return Device::current().Service<NavWorld>();
}

// The order matters: agents are unplaced and Impl released while mesh_ still holds the old mesh,
// since the old query points into it. With a null mesh the agents stay registered but unplaced,
// until a later call brings a mesh.
void NavWorld::SetNavMesh(std::shared_ptr<const NavMesh> mesh) {
    for (NavAgent* a : impl_->agents)
        impl_->Unplace(*a);
    impl_->Release();
    mesh_ = std::move(mesh);
    if (!mesh_) return;
    impl_->query = dtAllocNavMeshQuery();
    if (dtStatusFailed(impl_->query->init(mesh_->detour(), kQueryNodes))) {
        Fatal("NavWorld: Detour could not make a navmesh query");
    }
    impl_->filter.setIncludeFlags(kWalkFlag);
    impl_->mesh = mesh_.get();
    for (NavAgent* a : impl_->agents)
        impl_->Place(*a, a->transform().position(), *this);
}

void NavWorld::Add(NavAgent& agent) {
    agent.world_ = this;
    impl_->agents.push_back(&agent);
    // Without a mesh the agent just waits in the list; SetNavMesh places it later.
    if (mesh_) impl_->Place(agent, agent.transform().position(), *this);
}

// Clears the request as well as the placement, so an agent that is added again does not start with
// an old target.
void NavWorld::Remove(NavAgent& agent) {
    impl_->Unplace(agent);
    std::erase(impl_->agents, &agent);
    agent.world_ = nullptr;
    agent.request_ = NavAgent::Request::None;
    agent.brakingSpeed_ = std::numeric_limits<float>::infinity();
}

void NavWorld::OnFixedStep() {
    ++impl_->dueSteps;
}

void NavWorld::OnAfterUpdate() {
    Impl& s = *impl_;
    const int due = s.dueSteps;
    // Cleared before the crowd test, so steps counted while there is no crowd are dropped rather
    // than made up in a burst later.
    s.dueSteps = 0;
    if (s.crowd == nullptr) return;

    // 1. Agents someone else moved are re-placed where they now stand.
    s.ReplaceMoved(*this);

    // 2. The crowd's steps, one for each fixed step of the frame.
    const float fixed = Device::current().time().fixedDeltaTime;
    for (int i = 0; i < due; ++i)
        s.FixedStep(fixed, *this);
}

void NavWorld::Impl::MoveWatch::PoseMayHaveChanged() {
    // The first test keeps a slot from being queued twice before it is checked. The second ignores
    // the pose changes that Follow itself makes while `writing` names this slot.
    if (moved || owner->writing == index) return;
    moved = true;
    owner->movedList.push_back(index);
}

// Works in two passes: the first counts the queued slots whose agent really stands elsewhere, the
// second re-places them. Swapping the lists means that a watch firing meanwhile adds to movedList,
// not to the list being walked.
void NavWorld::Impl::ReplaceMoved(NavWorld& world) {
    // Only a transform whose watch fired can stand elsewhere than the crowd last left it:
    // the watch hears of the first change after each write or check (both read the pose).
    checking.swap(movedList);
    NavAgent* only = nullptr;
    int found = 0;
    for (int index : checking) {
        MoveWatch& w = watchAt[static_cast<size_t>(index)];
        if (!w.moved) continue;
        w.moved = false;
        NavAgent* a = byIndex[static_cast<size_t>(index)];
        // The slot may have lost its agent since the watch fired.
        if (a == nullptr) continue;
        // The watch reports any pose change, including a mere turn; only a shift of more than 0.01
        // from the last written position counts as a move.
        if (Math::Distance(a->transform().position(), a->lastWritten_) <= 0.01f) continue;
        only = a;
        ++found;
    }
    checking.clear();
    if (found == 0) return;
    if (found == 1) {
        Replace(*only, only->transform().position(), world);
        return;
    }
    // Several: in the order the agents were enabled, as each one's placement can take
    // another's crowd slot.
    for (size_t i = 0; i < agents.size(); ++i) {
        NavAgent& a = *agents[i];
        if (!a.isOnNavMesh()) continue;
        const Vector3 at = a.transform().position();
        if (Math::Distance(at, a.lastWritten_) <= 0.01f) continue;
        Replace(a, at, world);
    }
}

// Whether there was a target is noted before the agent is unplaced. The target is requested again
// only if the new placement succeeds.
void NavWorld::Impl::Replace(NavAgent& a, Vector3 at, NavWorld& world) {
    const bool hadTarget = a.request_ != NavAgent::Request::None;
    Unplace(a);
    if (Place(a, at, world) && hadTarget) RequestTarget(a);
}

// Sets the active flags of the occupied slots from their stepping. `was` must describe the flags
// as they stand now: entries where both agree are not touched, so a wrong `was` would leave flags
// unset.
template <typename Want, typename Was>
void NavWorld::Impl::Activate(Want want, Was was) {
    for (int i = 0; i < used; ++i) {
        if (byIndex[static_cast<size_t>(i)] == nullptr) continue;
        const Stepping s = steppingAt[static_cast<size_t>(i)];
        const bool active = want(s);
        if (active != was(s)) crowd->getEditableAgent(i)->active = active;
    }
}

// Sorts the slots into full, coarse and resting, updates the crowd in one or two passes, then lets
// the objects follow. A coarse agent steps once in kCoarseStepEvery fixed steps, with that many
// times the seconds, so it covers the same time. Slots take turns by index: if kCoarseStepEvery
// were 4, slot 6 would step whenever group is 2.
void NavWorld::Impl::FixedStep(float seconds, NavWorld& world) {
    // The agents' level of detail is looked at a few times a second.
    detailDue -= seconds;
    if (detailDue <= 0) {
        detailDue = kDetailInterval;
        UpdateDetail();
    }
    const int group = static_cast<int>(fixedSteps++ % kCoarseStepEvery);
    bool allFull = true;
    bool anyCoarse = false;
    stepped.clear();
    for (int i = 0; i < used; ++i) {
        const size_t at = static_cast<size_t>(i);
        Stepping stepping = Stepping::Rests;
        if (byIndex[at] != nullptr) {
            // A coarse agent whose path is being searched by the crowd's path queue is
            // stepped in full until it has it: the queue keeps a finished path only for two
            // updates, and an agent resting through them would search again and again.
            if (!coarseAt[at] ||
                crowd->getAgent(i)->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
                stepping = Stepping::Full;
            } else {
                allFull = false;
                if (i % kCoarseStepEvery == group) {
                    stepping = Stepping::Coarse;
                    anyCoarse = true;
                }
            }
        }
        // Every slot below `used` is written on each step, empty ones as Rests, because Activate
        // and the follow loop read this array afterwards.
        steppingAt[at] = stepping;
        if (stepping != Stepping::Rests) stepped.push_back(i);
    }
    // Empty slots do not clear allFull, so with no coarse agent the flags are left alone and a
    // single update does.
    if (allFull) {
        crowd->update(seconds, nullptr);
    } else {
        auto all = [](Stepping) { return true; };
        auto full = [](Stepping s) { return s == Stepping::Full; };
        auto coarse = [](Stepping s) { return s == Stepping::Coarse; };
        // The crowd updates only active entries. The flags go from all to full, then to coarse if
        // any are due, and back to all; each call's `was` is the `want` of the one before.
        Activate(full, all);
        crowd->update(seconds, nullptr);
        if (anyCoarse) {
            Activate(coarse, full);
            crowd->update(seconds * kCoarseStepEvery, nullptr);
            // All entries must be active again before anyone adds an agent: Detour takes the first
            // inactive slot for a new one and would overwrite a resting agent.
            Activate(all, coarse);
        } else {
            Activate(all, full);
        }
    }

    // Objects follow the agents that moved; requests advance. Each one is a first touch of
    // its component, object and crowd entry, scattered in memory: they are fetched a few
    // agents ahead so the waits overlap.
    constexpr size_t kAgentsAhead = 8;
    constexpr size_t kObjectsAhead = 4;
    const size_t count = stepped.size();
    // Fetches for the first few agents, which the loop's look-ahead never reaches. At k = 0 the
    // loop itself asks for the component of entry 8 and the transform of entry 4.
    for (size_t k = 0; k < std::min(count, kAgentsAhead); ++k)
        Prefetch(stepped[k], false);
    for (size_t k = 0; k < std::min(count, kObjectsAhead); ++k)
        Prefetch(stepped[k], true);
    for (size_t k = 0; k < count; ++k) {
        if (k + kAgentsAhead < count) Prefetch(stepped[k + kAgentsAhead], false);
        if (k + kObjectsAhead < count) Prefetch(stepped[k + kObjectsAhead], true);
        const int i = stepped[k];
        Changed(i);
        KeepVelocity(i);
        const Stepping stepping = steppingAt[static_cast<size_t>(i)];
        NavAgent& a = *byIndex[static_cast<size_t>(i)];
        Follow(a, stepping == Stepping::Coarse ? seconds * kCoarseStepEvery : seconds, world);
    }
}

// Only hints to the processor, with no effect on results. The object pass has to read the
// component to find the transform, so it runs fewer agents ahead than the component pass.
void NavWorld::Impl::Prefetch(int index, bool object) const {
    const NavAgent* a = byIndex[static_cast<size_t>(index)];
    if (object) {
        // The component was fetched earlier: its object's transform (pose and stamps).
        const char* t = reinterpret_cast<const char*>(&a->gameObject().transform());
        for (size_t at = 0; at < sizeof(Transform); at += 64)
            __builtin_prefetch(t + at);
        return;
    }
    const char* c = reinterpret_cast<const char*>(a);
    __builtin_prefetch(c);
    __builtin_prefetch(c + 64);
    // The crowd entry's target, position, velocity, corners and request state.
    const dtCrowdAgent* entry = crowd->getAgent(index);
    const char* e = reinterpret_cast<const char*>(entry);
    __builtin_prefetch(e);
    const char* end = e + sizeof(dtCrowdAgent);
    for (const char* at = reinterpret_cast<const char*>(entry->npos); at < end; at += 64)
        __builtin_prefetch(at);
}

void NavWorld::Impl::Follow(NavAgent& a, float seconds, NavWorld& world) {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    // The crowd's own writes are not a move by someone else. The turn goes first so the
    // position's read-back leaves the pose fresh and the watch hears of the next change.
    writing = a.crowdIndex_;
    if (a.updateRotation_) {
        const Vector3 flat(ag->vel[0], 0, ag->vel[2]);
        // At very low speed the direction of travel means little, so the object keeps its heading.
        if (Math::Magnitude(flat) > 0.05f) {
            Transform& t = a.transform();
            // The turn is limited by time: an angularSpeed_ of 120 over 0.02 seconds allows 2.4. A
            // coarse agent gets its longer seconds here and so turns at the same rate.
            t.setRotation(Math::RotateTowards(t.rotation(), Math::LookRotation(flat),
                                              a.angularSpeed_ * seconds));
        }
    }
    WriteObject(a, ToVec(ag->npos), world);
    writing = -1;
    AdvanceRequest(a);
}

// An agent is coarse only when it is farther than kFullDetailRadius from every centre. Without a
// port or any centres, all agents are stepped in full.
void NavWorld::Impl::UpdateDetail() {
    detailCentres.clear();
    if (const NavDetailPort* port = navDetailPort.Find()) port->DetailCentres(detailCentres);
    const float reach = kFullDetailRadius * kFullDetailRadius;
    for (NavAgent* a : agents) {
        bool coarse = !detailCentres.empty();
        const Vector3 at = a->transform().position();
        for (const Vector3& c : detailCentres) {
            const Vector3 d = at - c;
            // Compares squared lengths, which saves a square root for each pair.
            if (glm::dot(d, d) <= reach) {
                coarse = false;
                break;
            }
        }
        if (coarse == a->coarse_) continue;
        a->coarse_ = coarse;
        // An agent off the mesh has no slot to update, but its coarse_ has already been recorded
        // above.
        if (!a->isOnNavMesh()) continue;
        coarseAt[static_cast<size_t>(a->crowdIndex_)] = coarse ? 1 : 0;
        const dtCrowdAgentParams params = ParamsOf(*a);
        crowd->updateAgentParameters(a->crowdIndex_, &params);
    }
}

// Queries ---------------------------------------------------------------------------------

NavPath NavWorld::CalculatePath(Vector3 from, Vector3 to) {
    NavPath path;
    Impl& s = *impl_;
    if (s.query == nullptr) return path;
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    const float f[3] = {from.x, from.y, from.z};
    const float t[3] = {to.x, to.y, to.z};
    s.query->findNearestPoly(f, kPlacementHalfExtents, &s.filter, &startRef, start);
    s.query->findNearestPoly(t, kDestinationHalfExtents, &s.filter, &endRef, end);
    // Detour reports success even when the box holds no polygon; a zero reference is the sign that
    // a point is off the mesh.
    if (startRef == 0 || endRef == 0) return path;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    const dtStatus status = s.query->findPath(startRef, endRef, start, end, &s.filter, polys.data(),
                                              &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return path;
    // The second test also catches a route cut off at kMaxPathPolys, whose last polygon is not the
    // destination's.
    bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) ||
                   polys[static_cast<size_t>(npolys - 1)] != endRef;
    if (partial)
        s.query->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], end, end, nullptr);

    std::vector<float> corners(kMaxCorners * 3);
    int ncorners = 0;
    s.query->findStraightPath(start, end, polys.data(), npolys, corners.data(), nullptr, nullptr,
                              &ncorners, kMaxCorners);
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back(ToVec(&corners[static_cast<size_t>(i) * 3]));
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

std::optional<Vector3> NavWorld::SamplePosition(Vector3 position, float maxDistance) {
    Impl& s = *impl_;
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (s.query == nullptr || !(maxDistance > 0)) return std::nullopt;
    const float p[3] = {position.x, position.y, position.z};
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    s.query->findNearestPoly(p, ext, &s.filter, &ref, nearest);
    if (ref == 0) return std::nullopt;
    const Vector3 found = ToVec(nearest);
    // The search box reaches farther at its corners than maxDistance. With a limit of 1, a point
    // 0.9 away along both x and z lies in the box but is about 1.27 away, so it is refused.
    if (Math::Distance(found, position) > maxDistance) return std::nullopt;
    return found;
}

NavRaycastHit NavWorld::Raycast(Vector3 from, Vector3 to) {
    NavRaycastHit result;
    result.position = to;
    Impl& s = *impl_;
    if (s.query == nullptr) return result;
    const float f[3] = {from.x, from.y, from.z};
    dtPolyRef startRef = 0;
    float start[3];
    s.query->findNearestPoly(f, kPlacementHalfExtents, &s.filter, &startRef, start);
    if (startRef == 0) {
        // A start off the mesh counts as blocked at once: a hit at `from` with zero distance and
        // no normal.
        result.hit = true;
        result.position = from;
        return result;
    }
    const float end[3] = {to.x, to.y, to.z};
    float hitT = 0;
    float normal[3] = {0, 0, 0};
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    s.query->raycast(startRef, start, end, &s.filter, &hitT, normal, polys.data(), &npolys,
                     kMaxPathPolys);
    const Vector3 a = ToVec(start);
    const Vector3 flat(to.x - a.x, 0, to.z - a.z);
    // Detour gives FLT_MAX when the line reaches its end without meeting an edge; position then
    // stays at `to`.
    if (hitT == FLT_MAX || hitT >= 1.0f) {
        result.distance = Math::Magnitude(flat);
        return result;
    }
    result.hit = true;
    // hitT is a fraction of the line from the snapped start, not from `from`. If that line is 10
    // long horizontally and hitT is 0.25, the distance below is 2.5. Height is interpolated along
    // the same line.
    result.position = a + (to - a) * hitT;
    result.normal = ToVec(normal);
    result.distance = Math::Magnitude(flat) * hitT;
    return result;
}

}  // namespace pinehunt

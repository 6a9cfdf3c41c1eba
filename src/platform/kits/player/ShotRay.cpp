/*
 * Resolves one shot: cast the ray, describe what it struck, then hand the damage to a receiver.
 * The nearest hit comes from the same helper that the ground probe uses. Without a hit, the result
 * keeps its defaults and nobody is damaged.
 */
#include "platform/kits/player/ShotRay.h"

#include "platform/kits/player/ShotReceiver.h"
#include "platform/physics/PhysicsWorld.h"

namespace pinehunt {

namespace {

bool TaggedOnObjectOrRoot(const RaycastHit& hit, std::string_view tag) {
    return (hit.gameObject && hit.gameObject->CompareTag(tag)) ||
           (hit.root && hit.root->CompareTag(tag));
}

}  // namespace

std::optional<RaycastHit> NearestHitExcept(Vector3 origin, Vector3 direction, float range,
                                           LayerMask mask, const GameObject* ignored) {
    // Written as a negation so that a NaN range is refused too.
    if (!(range > 0) || Math::Magnitude(direction) == 0) return std::nullopt;
    return Physics::RaycastExcept(origin, direction, range, mask, ignored);
}

ShotResult FireShot(const ShotRequest& request) {
    ShotResult result;
    auto hit = NearestHitExcept(request.origin, request.direction, request.range, request.mask,
                                request.shooter);
    if (!hit) return result;

    result.hit = true;
    result.where = *hit;
    result.flesh = TaggedOnObjectOrRoot(*hit, kFleshTag);
    result.player = TaggedOnObjectOrRoot(*hit, kPlayerTag);
    // Unlike the two body tags, this one is read from the hit object alone; a tag on the root does
    // not suppress the mark.
    result.showHitMark = !hit->gameObject->CompareTag(kNoHitMarkTag);

    if (auto* receiver = hit->gameObject->GetComponentInParent<ShotReceiver>()) {
        receiver->ReceiveShot(ShotInfo{request.damage, request.attacker, *hit});
        result.damagedTarget = true;
    }
    return result;
}

}  // namespace pinehunt

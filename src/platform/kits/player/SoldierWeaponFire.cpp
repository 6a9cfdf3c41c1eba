/*
 * Fires a bot's shot from the muzzle towards a point, bending the direction at random before
 * FireShot resolves the hit and damage. The shot is counted, heard and announced whether or not it
 * hits.
 */
#include "platform/kits/player/SoldierWeaponFire.h"

#include "platform/engine/Device.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/media/AudioSource.h"

namespace pinehunt {

Vector3 SoldierWeaponFire::muzzlePosition() const {
    if (muzzle) return muzzle->transform().position();
    return transform().position() + Vector3(0, muzzleHeight, 0);
}

ShotResult SoldierWeaponFire::FireAt(Vector3 aimPoint) {
    const Vector3 origin = muzzlePosition();
    Vector3 direction = Math::Normalize(aimPoint - origin);
    // With no inaccuracy or no direction, nothing is drawn from the random generator, which
    // affects the sequence later draws see.
    if (inaccuracy > 0 && Math::Magnitude(direction) > 0) {
        // A uniform turn about a random axis across the aim line, within the cone.
        Random& random = Device::current().random();
        const float spin = random.Range(0.0f, 360.0f);
        const float spread = random.Range(0.0f, inaccuracy);
        Vector3 across = Math::Cross(direction, Math::Up());
        // Aiming straight up or down makes the cross product vanish, so a fixed sideways axis
        // stands in.
        if (Math::Magnitude(across) < 1e-4f) across = Math::Right();
        // Spinning the axis about the aim line keeps it perpendicular, so the turn below deflects
        // the shot by exactly `spread` degrees.
        across = Math::AngleAxis(spin, direction) * Math::Normalize(across);
        direction = Math::AngleAxis(spread, across) * direction;
    }
    ShotRequest request;
    request.origin = origin;
    request.direction = direction;
    request.range = range;
    request.damage = damage;
    request.mask = rayMask;
    request.shooter = shooter ? shooter.get() : &transform().root().gameObject();
    const ShotResult result = FireShot(request);
    ++shotsFired_;
    if (!fireSound.empty()) AudioSource::PlayClipAtPoint(fireSound, origin);
    shotFired.Invoke(result);
    return result;
}

}  // namespace pinehunt

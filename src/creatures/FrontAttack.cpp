/*
 * Plays the visual of a ground attack, either as an animated mesh effect or as a wave that leaves
 * craters behind. PrepeareAttack chooses between the two and sets up the wave's position,
 * direction and timer before it starts the StartMove coroutine. That coroutine calls Step once per
 * frame, and Step advances the wave and places craters from those shared fields.
 */
#include "creatures/FrontAttack.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"

namespace pinehunt {

void FrontAttack::PrepeareAttack(Vector3 targetPoint) {
    if (effectWithAnimation) {
        StartCoroutine(MeshEffect());
        return;
    }
    if (playPS && ps) ps->Play();
    startSpeed = speed;
    position = transform().position();
    Vector3 flat = targetPoint - position;
    flat.y = 0;
    // A target straight above or below leaves no horizontal direction, and normalizing a zero
    // vector would give invalid numbers; the current rotation is kept.
    if (glm::length(flat) > 1e-4f) {
        Quaternion facing = Math::LookRotation(glm::normalize(flat));
        if (playPS)
            facing = facing * Math::Euler(startRotation.x, startRotation.y, startRotation.z);
        transform().setRotation(facing);
    }
    // Read after the turn, so the wave runs towards the target.
    forward = transform().forward();
    // The first spacing test in Step therefore measures from the target. With a spawnRate of 1 and
    // a target 10 units away, the first step can already place a crater.
    stepPosition = targetPoint;
    randomTimer = 0;
    StartCoroutine(StartMove());
}

Routine FrontAttack::MeshEffect() {
    if (playPS && ps) ps->Play();
    co_await WaitForSeconds{delay};
    for (const Ref<Animator>& a : anim)
        if (a) a->SetTrigger("Attack");
}

Routine FrontAttack::StartMove() {
    waving_ = true;
    const bool hasTerrain = gameObject().world().FindObjectOfType<TerrainCollider>() != nullptr;
    while (randomTimer <= spawnDuration) {
        Step(hasTerrain);
        co_await NextFrame{};
    }
    waving_ = false;
}

bool FrontAttack::Step(bool hasTerrain) {
    const float dt = Time::deltaTime();
    randomTimer += dt;
    // Applied once per step, so a factor of 0.5 turns a speed of 15 into 7.5 on the first frame
    // and 3.75 on the second.
    startSpeed *= drug;
    position += forward * startSpeed * dt;
    if (Math::Distance(position, stepPosition) <= spawnRate || craterTemplate.empty()) return true;
    Vector3 spot = position;
    // The spread grows as the wave runs: with an offset of 1 it reaches 1 unit either way at 0.5
    // seconds and 2 units at 1 second.
    spot.x += RandomRange::Range(-positionOffset, positionOffset) * randomTimer * 2;
    spot.z += RandomRange::Range(-positionOffset, positionOffset) * randomTimer * 2;
    if (hasTerrain) {
        const auto hit = Physics::Raycast(Vector3(spot.x, kRayHeight, spot.z), -Math::Up());
        // stepPosition is left alone, so the spacing test can pass again on the next frame.
        if (!hit) return false;  // the next frame tries again
        spot.y = hit->point.y;
    }
    GameObject* crater = Instantiate(craterTemplate, spot, Math::Identity());
    if (crater == nullptr) return true;
    ++craters_;
    // Craters grow with time: a startScale of 1 gives half size at 0.5 seconds.
    if (changeScale) crater->transform().setLocalScale(Vector3(startScale * randomTimer));
    // Without a particle effect the lifetime stays 0 and the crater is removed without a delay.
    float lifetime = 0;
    if (auto* effect = crater->GetComponent<ParticleSystem>()) lifetime = effect->duration;
    Destroy(*crater, lifetime);
    stepPosition = position;
    return true;
}

}  // namespace pinehunt

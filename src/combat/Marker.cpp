/*
 * A drop reads the device's shared aim data, creates or reuses one marker, and hands it to a
 * MarkerFollow that stores the aim point in the target's own space. From then on the follower
 * recomputes the world position after each frame's updates.
 */
#include "combat/Marker.h"

#include "match/GameManager.h"
#include "platform/engine/DeviceLocal.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkClient.h"

namespace pinehunt {

namespace {
const DeviceLocal<MarkerAim> g_aim;
}  // namespace

MarkerAim& Marker::Aim() {
    return g_aim.get();
}

void Marker::DropMarker() {
    GameObject* covered = Aim().markerObject.get();
    // An object already due for destruction counts as nothing under the crosshair.
    if (covered != nullptr && !covered->destroyRequested()) {
        SpawnMarker();
        return;
    }
    if (GameManager* manager = GameManager::instance())
        manager->ShowSideNoticification(kCantMarkHere, Color::red());
}

void Marker::SpawnMarker() {
    const MarkerAim& aim = Aim();
    GameObject* marker = inGameMarker.get();
    if (marker == nullptr || marker->destroyRequested()) {
        marker = NetworkClient::Current().Instantiate(markerTemplate, aim.markerPosition,
                                                      Math::Identity());
        if (marker == nullptr) {
            Log::Warning("the marker '{}' could not be created", markerTemplate);
            return;
        }
        inGameMarker = marker;
    }
    // A reused marker jumps to the new point at once instead of waiting for the follower's
    // LateUpdate.
    marker->transform().setPosition(aim.markerPosition);
    // The follower is added only once; later drops retarget the same one.
    MarkerFollow* follow = marker->GetComponent<MarkerFollow>();
    if (follow == nullptr) follow = &marker->AddComponent<MarkerFollow>();
    if (GameObject* target = aim.markerObject.get()) follow->Follow(*target, aim.markerPosition);
}

void MarkerFollow::Follow(GameObject& newTarget, Vector3 worldPoint) {
    target = newTarget;
    // Keeps the offset fixed to the target: for an unrotated, unscaled target at (10, 0, 0), the
    // point (12, 1, 0) is stored as (2, 1, 0), and when the target reaches (20, 0, 0) the marker
    // stands at (22, 1, 0).
    localPoint = newTarget.transform().InverseTransformPoint(worldPoint);
}

void MarkerFollow::LateUpdate() {
    GameObject* t = target.get();
    if (t == nullptr) return;
    if (t->destroyRequested()) {  // it goes at the end of this frame; stay where it was
        target.reset();
        return;
    }
    transform().setPosition(t->transform().TransformPoint(localPoint));
}

}  // namespace pinehunt

#pragma once
// The aim-point marker a hunter drops for the other hunters.
//
// Shared per device (Aim()): what the crosshair covers, written by AutoShoot every physics
// step (`markerObject` none when the aim ray hits nothing).
//
// DropMarker (the HUD button): with something under the crosshair, SpawnMarker; otherwise
// the side message "Can't Mark Here" in red. SpawnMarker creates the marker template once
// as a networked object of the local player and after that moves the same marker: onto the
// aim point, following the covered object.
//
// The marker follows its target instead of becoming its child: a child would be destroyed
// with a creature that dies here while the other phones keep the marker, and the next drop
// would move a destroyed object. When the target goes the marker stays where it was; a
// marker destroyed in any other way is made anew at the next drop.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

struct MarkerAim {
    Ref<GameObject> markerObject;
    Vector3 markerPosition{0, 0, 0};
};

class Marker : public Component {
  public:
    static constexpr const char* kCantMarkHere = "Can't Mark Here";

    std::string markerTemplate = "Marker";
    Ref<GameObject> inGameMarker;

    // The current device's shared aim data.
    static MarkerAim& Aim();

    void DropMarker();
    void SpawnMarker();
};

// On the dropped marker (owner's copy): keeps it on its target's point until the target
// goes. Runs in LateUpdate, after creatures moved.
class MarkerFollow : public Component {
  public:
    Ref<GameObject> target;
    Vector3 localPoint{0, 0, 0};  // the aim point in the target's space

    void Follow(GameObject& newTarget, Vector3 worldPoint);
    void LateUpdate() override;
};

}  // namespace pinehunt

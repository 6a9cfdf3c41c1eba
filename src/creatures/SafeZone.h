#pragma once
// A safe zone (a trigger volume of the forest), on every client: creatures ignore a player
// inside. Entry (a "Player" collider whose parent carries NetworkPlayer): the player's body
// is hidden under the reason "safe zone", and every living creature that targets the
// player drops it and its potential-target entry. Exit: the reason ends (spawn protection
// and other reasons stay) and every living creature lists the player again.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Collider;
class GameObject;

class SafeZone : public Component {
  public:
    static constexpr const char* kReason = "safe zone";
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

// A house's boundary: navigation hints hidden while the local player is indoors (a
// "Player" collider with a first-person body). During the online tutorial hunt the hints
// are left as they are; on exit `navigator` shows in any case.
class HouseBoundary : public Component {
  public:
    std::vector<Ref<GameObject>> navigationElements;
    Ref<GameObject> navigator;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace pinehunt

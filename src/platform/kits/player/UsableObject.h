#pragma once
// Something a hunter takes with the use action (pickups, the merchant): a component on an
// object tagged "Usable", found on the looked-at collider's object or one of its parents.

namespace pinehunt {

class FirstPersonBody;

class UsableObject {
  public:
    virtual ~UsableObject() = default;
    // Runs on the user's device when the user looks at the object within reach and uses.
    virtual void OnUsed(FirstPersonBody& user) = 0;
};

}  // namespace pinehunt

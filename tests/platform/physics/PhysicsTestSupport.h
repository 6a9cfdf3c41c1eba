#pragma once
// Small scenes for the collision-world tests.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestDevice.h"

namespace pinehunt::testing {

// Records the trigger events its object hears, as "enter <other>" / "exit <other>".
class TriggerLog : public Component {
  public:
    void OnTriggerEnter(Collider& other) override {
        events.push_back("enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        events.push_back("exit " + other.gameObject().name());
    }
    std::vector<std::string> events;
};

// Keeps the pairs an object's side has heard: (self, other) from enter until exit, so a
// test can hold them against the pairs that touch.
using NamePair = std::pair<std::string, std::string>;
class PairLog : public Component {
  public:
    void OnTriggerEnter(Collider& other) override {
        heard->insert({gameObject().name(), other.gameObject().name()});
    }
    void OnTriggerExit(Collider& other) override {
        heard->erase({gameObject().name(), other.gameObject().name()});
    }
    std::set<NamePair>* heard = nullptr;
};

inline GameObject& Box(World& world, const std::string& name, Vector3 position, Vector3 size,
                       int layer = Layers::Default) {
    GameObject& o = world.Create(name);
    o.transform().setPosition(position);
    o.setLayer(layer);
    o.AddComponent<BoxCollider>(size);
    return o;
}

inline GameObject& Sphere(World& world, const std::string& name, Vector3 position, float radius,
                          bool trigger = false) {
    GameObject& o = world.Create(name);
    o.transform().setPosition(position);
    auto& c = o.AddComponent<SphereCollider>(radius);
    c.setTrigger(trigger);
    return o;
}

inline std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits)
        out.push_back(h.gameObject ? h.gameObject->name() : "<gone>");
    return out;
}

}  // namespace pinehunt::testing

/*
 * Keeps object builders by name and turns a name into a placed object in the device's world.
 * Instantiate runs the builder inside a build scope, attaches the result to its parent and then
 * sets its pose.
 */
#include "platform/engine/Templates.h"

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace pinehunt {

void TemplateRegistry::Register(std::string name, TemplateBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

GameObject* TemplateRegistry::Instantiate(const std::string& name, Vector3 position,
                                          Quaternion rotation, Transform* parent) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("Template '{}' is not registered", LoggableName(name));
        return nullptr;
    }
    World& world = device_.world();
    // Open until return, so the new components wake with their parent and pose already set.
    BuildScope build(world);
    GameObject& object = it->second(world);
    if (parent != nullptr) object.transform().SetParent(parent, false);
    // World values, so they come after SetParent and are converted through the new parent.
    object.transform().setPosition(position);
    object.transform().setRotation(rotation);
    return &object;
}

GameObject* Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return Device::current().templates().Instantiate(templateName, position, rotation, parent);
}

}  // namespace pinehunt

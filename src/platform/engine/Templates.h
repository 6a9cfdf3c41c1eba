#pragma once
// Object templates by name. A builder makes the object with its components and fields;
// Instantiate places it and wakes it when the builder is done. The network service
// creates its objects by template name through the same registry.

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

class GameObject;
class World;
class Transform;
class Device;

using TemplateBuilder = std::function<GameObject&(World&)>;

class TemplateRegistry {
  public:
    explicit TemplateRegistry(Device& device) : device_(device) {}

    // Registering a name twice replaces the builder (content reloads in tests).
    void Register(std::string name, TemplateBuilder builder);
    bool Has(const std::string& name) const { return builders_.count(name) != 0; }

    // A new object from the template, or nullptr (logged) for an unknown name.
    GameObject* Instantiate(const std::string& name, Vector3 position = Vector3(0),
                            Quaternion rotation = Math::Identity(), Transform* parent = nullptr);

  private:
    Device& device_;
    std::unordered_map<std::string, TemplateBuilder> builders_;
};

// The current device's templates, for game code.
GameObject* Instantiate(const std::string& templateName, Vector3 position = Vector3(0),
                        Quaternion rotation = Math::Identity(), Transform* parent = nullptr);

}  // namespace pinehunt

/*
 * Holds material slots that start out shared and are copied only when a caller asks for its own.
 * The flags in owned_ run parallel to slots_, so whatever resizes one must resize the other.
 */
#include "platform/engine/media/Renderer.h"

#include "platform/engine/GameObject.h"

namespace pinehunt {

void Renderer::setSharedMaterials(std::vector<MaterialRef> materials) {
    slots_ = std::move(materials);
    owned_.assign(slots_.size(), false);
}

MaterialRef Renderer::sharedMaterial() const {
    return slots_.empty() ? nullptr : slots_[0];
}

void Renderer::setSharedMaterial(MaterialRef material) {
    if (slots_.empty()) {
        slots_.push_back(std::move(material));
        owned_.push_back(false);
        return;
    }
    slots_[0] = std::move(material);
    owned_[0] = false;
}

void Renderer::OwnSlot(size_t index) {
    if (owned_[index]) return;
    // The copy replaces only this renderer's handle, so other holders of the shared material see
    // no change. An empty slot has nothing to copy and is just marked.
    if (const MaterialRef& shared = slots_[index]) {
        auto copy = std::make_shared<Material>(*shared);
        copy->name = shared->name + " (Instance)";
        slots_[index] = std::move(copy);
    }
    owned_[index] = true;
}

Material* Renderer::material() {
    if (slots_.empty()) return nullptr;
    OwnSlot(0);
    return slots_[0].get();
}

const std::vector<MaterialRef>& Renderer::materials() {
    for (size_t i = 0; i < slots_.size(); ++i)
        OwnSlot(i);
    return slots_;
}

void Renderer::setMaterials(std::vector<MaterialRef> materials) {
    slots_ = std::move(materials);
    // Marked as owned, so material() and materials() later hand out these very objects instead of
    // copies.
    owned_.assign(slots_.size(), true);
}

void Renderer::setMaterial(MaterialRef material) {
    setSharedMaterial(std::move(material));
    // Has to follow setSharedMaterial, which creates slot 0 if needed and clears its flag.
    owned_[0] = true;
}

Vector3 Renderer::boundsCenter() const {
    return transform().TransformPoint(localBoundsCenter);
}

Vector3 Renderer::boundsSize() const {
    // A mirrored object keeps a positive size: 2 at scale -3 gives 6.
    return localBoundsSize * glm::abs(transform().lossyScale());
}

}  // namespace pinehunt

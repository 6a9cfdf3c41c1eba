#pragma once
// Draws a mesh with a list of material slots. Headless: it draws nothing; it holds what it
// would draw with.
//
// Slots hold shared materials (sharedMaterials). material() and materials() first give
// the renderer its own copy of each slot it does not own yet (named "<name> (Instance)")
// and return those, so a change through them touches this renderer only; assigning with
// setMaterials makes the given materials this renderer's own as they are. A slot may be
// empty (null).

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/media/Material.h"

namespace pinehunt {

class Renderer : public Component {
  public:
    const std::vector<MaterialRef>& sharedMaterials() const { return slots_; }
    void setSharedMaterials(std::vector<MaterialRef> materials);
    // Slot 0, or null when there are no slots.
    MaterialRef sharedMaterial() const;
    // Replaces slot 0 (adding it when there are no slots).
    void setSharedMaterial(MaterialRef material);

    // This renderer's own material of slot 0 (copied on first use), or null without one.
    Material* material();
    // This renderer's own materials of every slot (copied on first use).
    const std::vector<MaterialRef>& materials();
    void setMaterials(std::vector<MaterialRef> materials);
    void setMaterial(MaterialRef material);

    // Bounds in the object's own space. In the world the centre follows the transform and
    // the size its scale (rotation ignored: an axis-aligned box).
    Vector3 localBoundsCenter{0, 0, 0};
    Vector3 localBoundsSize{1, 1, 1};
    Vector3 boundsCenter() const;
    Vector3 boundsSize() const;

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;

  private:
    void OwnSlot(size_t index);

    std::vector<MaterialRef> slots_;
    std::vector<bool> owned_;
};

class MeshRenderer : public Renderer {
  public:
    std::string mesh;  // mesh name
};

// A renderer deformed by a skeleton; headless it keeps the mesh and root bone names.
class SkinnedMeshRenderer : public Renderer {
  public:
    std::string sharedMesh;
    std::string rootBone;
};

}  // namespace pinehunt

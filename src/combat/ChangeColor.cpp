/*
 * Spreads one colour for a networked object to every client. The handler is registered in Awake,
 * before Start on the owner sends the draw to all, itself included, so the owner is painted by the
 * same ChangeColour path as the others.
 */
#include "combat/ChangeColor.h"

#include <cmath>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/media/Material.h"
#include "platform/engine/media/Renderer.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {

void ChangeColor::Awake() {
    if (NetworkView* view = GetComponent<NetworkView>())
        view->RegisterRpc(kChangeColour, this, &ChangeColor::ChangeColour);
}

void ChangeColor::Start() {
    NetworkView* view = GetComponent<NetworkView>();
    if (view == nullptr || !view->IsMine()) return;
    const Color c = Device::current().random().ColorHSV();
    view->RPC(kChangeColour, RpcTarget::AllBuffered, Vector3(c.r, c.g, c.b));
}

void ChangeColor::ChangeColour(Vector3 colour) {
    // Infinity is refused as well as NaN, and before the clamp below, which would otherwise turn
    // it into a plausible 1.
    if (!std::isfinite(colour.x) || !std::isfinite(colour.y) || !std::isfinite(colour.z)) {
        Log::Warning("ChangeColour on '{}' refused: a colour value is not a number",
                     gameObject().name());
        return;
    }
    Renderer* renderer = GetComponent<Renderer>();
    // The object's own renderer wins; its children are searched only when it has none.
    if (renderer == nullptr) renderer = gameObject().GetComponentInChildren<Renderer>(true);
    if (renderer == nullptr) return;
    Material* material = renderer->material();
    if (material == nullptr) return;
    // A received (1.4, -0.2, 0.5) is painted as (1, 0, 0.5, 1).
    material->SetColor("_Color", Color{Math::Clamp01(colour.x), Math::Clamp01(colour.y),
                                       Math::Clamp01(colour.z), 1});
}

}  // namespace pinehunt

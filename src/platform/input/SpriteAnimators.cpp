#include "platform/input/SpriteAnimators.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/input/TouchControls.h"

namespace pinehunt {

namespace {
void Show(GameObject& object, Color color, bool pressed, float shade) {
    Image* image = object.GetComponent<Image>();
    if (image == nullptr) return;
    if (pressed) {
        color.r *= shade;
        color.g *= shade;
        color.b *= shade;
    }
    image->color = color;
}
}  // namespace

void ButtonSpriteAnimator::LateUpdate() {
    const TouchButton* button = gameObject().GetComponentInParent<TouchButton>();
    Show(gameObject(), color, button != nullptr && button->isDown(), pressedShade);
}

void JoystickSpriteAnimator::LateUpdate() {
    const VirtualStick* stick = gameObject().GetComponentInParent<VirtualStick>();
    Show(gameObject(), color, stick != nullptr && stick->isDown(), pressedShade);
}

}  // namespace pinehunt

#include "platform/input/SpriteAnimators.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/input/TouchControls.h"

namespace pinehunt {

namespace {
void Show(Image* image, Color color, bool pressed, float shade) {
    if (image == nullptr) return;
    if (pressed) {
        color.r *= shade;
        color.g *= shade;
        color.b *= shade;
    }
    image->color = color;
}

Image* KeptImage(Ref<Image>& kept, GameObject& object) {
    if (!kept) kept = object.GetComponent<Image>();
    return kept.get();
}

// The control on the object or above it: the one found before while it lives and is still
// above, else the nearest one now.
template <typename Control>
Control* KeptControl(Ref<Control>& kept, GameObject& object) {
    Control* control = kept.get();
    if (control == nullptr || !object.transform().IsChildOf(control->transform())) {
        control = object.GetComponentInParent<Control>();
        kept = control;
    }
    return control;
}
}  // namespace

void ButtonSpriteAnimator::LateUpdate() {
    const TouchButton* button = KeptControl(button_, gameObject());
    Show(KeptImage(image_, gameObject()), color, button != nullptr && button->isDown(),
         pressedShade);
}

void JoystickSpriteAnimator::LateUpdate() {
    const VirtualStick* stick = KeptControl(stick_, gameObject());
    Show(KeptImage(image_, gameObject()), color, stick != nullptr && stick->isDown(), pressedShade);
}

}  // namespace pinehunt

#pragma once
// The tint of a touch control's images. The layout editor recolours a control through these
// (a button: the animator on its first child; a stick: the animators on its children 0 and
// 1, base and knob); the control shows the tint, darkened by `pressedShade` while a finger
// is on it.
//
// Each LateUpdate writes `color` (× the shade) to the Image on the same object, so a tint
// set during a frame shows in that frame. An animator without an Image does nothing. The
// Image and the control above are looked up once and kept while they live (and the control
// stays above), so the frame's tint costs no search.

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Image;
class TouchButton;
class VirtualStick;

class ButtonSpriteAnimator : public Component {
  public:
    Color color = Color::white();
    float pressedShade = 0.7f;  // multiplies r, g and b while pressed

    void LateUpdate() override;

  private:
    Ref<TouchButton> button_;
    Ref<Image> image_;
};

class JoystickSpriteAnimator : public Component {
  public:
    Color color = Color::white();
    float pressedShade = 0.85f;

    void LateUpdate() override;

  private:
    Ref<VirtualStick> stick_;
    Ref<Image> image_;
};

}  // namespace pinehunt

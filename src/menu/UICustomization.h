#pragma once
// The touch-control layout editor of the match HUD. The player moves, resizes and fades
// draggable copies of the controls on an editing layer, then saves (the real controls take
// the copies' placement and the device store keeps it), resets to the designed layout, or
// leaves without saving. The saved layout is applied when the editor is created with the
// HUD.
//
// Store (control number n in decimal): "IsPositionChanged" 1 once a layout was saved; per
// control "<n>positionX", "<n>positionY", "<n>scaleX", "<n>scaleY", "<n>scaleZ",
// "<n>Transparency". A control counts as saved when "<n>positionX" is there; a missing
// transparency reads 1 (a control saved without one stays visible).
//
// Recolouring a real control (Recolour): its first child's ButtonSpriteAnimator takes the
// colour; else, with a JoystickSpriteAnimator there, the animators of children 0 and 1;
// otherwise the control's CanvasGroup takes the alpha (a control without one is left).
//
// One editor per device is reachable through Instance() (the first one created keeps it
// while it lives). All operations run on the main loop; they are bound to the editor's
// buttons and sliders by the scene, and DragWindow calls SelectControl.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

class DragWindow;
class RectTransform;
class Image;
class Slider;

struct VectorPosition {
    float x = 0, y = 0, z = 0;
};

struct UIButtons {
    Ref<RectTransform> controllButton;  // the real control
    Ref<RectTransform> dragableButton;  // its draggable copy
    VectorPosition vectorPosition;      // designed position (x, y used)
};

class UICustomization : public Component {
  public:
    std::vector<UIButtons> uiButtons;
    Ref<GameObject> drageableUICanvas;
    Ref<GameObject> playerControllCanvas;
    Ref<Slider> buttonSize;
    Ref<Slider> transparency;
    int index_ = 0;
    float color_r = 1, color_g = 1, color_b = 1, color_a = 1;

    static UICustomization* Instance();

    // Bound to the editor's buttons and sliders.
    void CustomizeControll();
    void SaveData();
    void ResetData();
    void Exit();
    void ButtonSize(float value);
    void ButtonTranparency(float value);

    // A pointer down on a copy (DragWindow): brings it to the front and selects it.
    void SelectControl(DragWindow& window);
    // Shows or hides real control `button` (the match hides controls it does not offer).
    void SetButtonVisible(int button, bool visible);

    void SaveDataToPrefs(RectTransform& copy, int arrIndex);
    void LoadDataFromPrefs();

    void Awake() override;
    void OnDestroy() override;

  private:
    UIButtons* Control(int index);
    void ShowEditor(bool show);
    static void Recolour(RectTransform& control, Color color);
    static Image* CopyImage(RectTransform& copy);  // child 1's image, or nullptr
    Color Tint(float alpha) const { return Color{color_r, color_g, color_b, alpha}; }
};

}  // namespace pinehunt

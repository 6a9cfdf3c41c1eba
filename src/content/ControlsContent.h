#pragma once
// The match HUD's touch controls and their layout editor, from data/controls.json: the
// customizable controls in their stored-key order (name, kind "button" or "stick", the
// input button a button presses, the designed position, whether it is locked above
// y = -190 while edited), the tint of the controls, the look pad, the zoom strip and the
// stick's radius.
//
// BuildTouchControls puts the controls on the HUD's control layer (an existing HUD object
// of that name becomes the control; a missing one is made), the look pad under them, and
// the layout editor (UICustomization, hidden) with one draggable copy per control, its
// size and transparency sliders and its save, reset and exit buttons, plus the button that
// opens it; the automatic-fire switch and the marker button. The editor wakes last, so a saved
// layout is applied to controls already built.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

class GameObject;
class UICustomization;
class World;

struct ControlLayoutEntry {
    std::string name;
    bool stick = false;
    std::string button;  // buttons: the input button pressed
    Vector2 position{0, 0};
    bool locked = false;
};

struct ControlsContent {
    Color tint = Color::white();
    std::vector<ControlLayoutEntry> controls;
    std::string lookPad = "LookPad";
    float lookSensitivity = 0.1f;
    std::string zoomStrip = "ZoomStrip";
    float zoomSensitivity = 0.01f;
    float stickRadius = 100;

    // Parsed once per process from data/controls.json (a broken file stops the program
    // naming the file and the field).
    static const ControlsContent& Shared();
};

// The parse of a controls file's text; throws std::runtime_error naming `source` and the
// field on bad content.
ControlsContent ParseControlsContent(std::string_view text, std::string_view source);

namespace ControlsScene {
inline constexpr const char* kLayout = "ControlLayout";        // holds the editor
inline constexpr const char* kEditor = "ControlLayoutEditor";  // its editing layer
inline constexpr const char* kCopySuffix = "Copy";             // a control's copy: name + suffix
inline constexpr const char* kOpenEditor = "btnCustomizeControls";
inline constexpr const char* kSave = "btnSaveLayout";
inline constexpr const char* kReset = "btnResetLayout";
inline constexpr const char* kExit = "btnExitLayout";
inline constexpr const char* kSizeSlider = "sliderButtonSize";
inline constexpr const char* kTransparencySlider = "sliderTransparency";
inline constexpr const char* kAutoshoot = "btnAutoshoot";
inline constexpr const char* kDropMarker = "btnDropMarker";
}  // namespace ControlsScene

// Builds the controls under `controls` and the editor under `hudRoot`.
UICustomization& BuildTouchControls(World& world, GameObject& hudRoot, GameObject& controls,
                                    const ControlsContent& content = ControlsContent::Shared());

}  // namespace pinehunt

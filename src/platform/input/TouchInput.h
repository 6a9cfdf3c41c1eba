#pragma once
// The touch-input layer of one device: what the on-screen controls report, read by the game
// by name as a gamepad would be. Controls (TouchButton, VirtualStick, LookPad, ScrollStrip)
// write into it from their pointer events; game code reads it during its frame.
//
// Names: buttons are free names chosen by the content ("Fire", "CameraToggle", ...); the
// axes the game reads are "Horizontal" and "Vertical" (the move stick), "Mouse X" and
// "Mouse Y" (the look pad) and "Mouse Scroll Wheel" (the zoom strip).
//
// Timing (ControlState.h): presses, releases and axis amounts are seen from the frame after
// they arrive, for one frame (presses, releases, amounts) or while they last (held, stick
// positions). All calls run on the main loop with the device current; reading an unknown
// name gives "not pressed" / 0.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/input/ControlState.h"

namespace pinehunt {

namespace InputAxes {
inline constexpr const char* kHorizontal = "Horizontal";
inline constexpr const char* kVertical = "Vertical";
inline constexpr const char* kLookX = "Mouse X";
inline constexpr const char* kLookY = "Mouse Y";
inline constexpr const char* kScroll = "Mouse Scroll Wheel";
}  // namespace InputAxes

class TouchInput {
  public:
    // The current device's layer.
    static TouchInput& Current();

    // --- written by the controls ---------------------------------------------------------
    void PressButton(const std::string& name);
    void ReleaseButton(const std::string& name);
    // A stick axis holds its value until changed; non-numbers are ignored, values are kept
    // within [-1, 1].
    void SetStickAxis(const std::string& name, float value);
    // Adds to an axis of amounts (look, scroll) for the next frame.
    void AddAxisAmount(const std::string& name, float amount);

    // --- read by the game (by view, so a constant name costs no copy) --------------------
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    // A stick axis when one has that name, else the amounts of the previous frame.
    float GetAxis(std::string_view name) const;
    // Whether a finger is on the button now (colours; not for game rules).
    bool IsDown(std::string_view name) const;

  private:
    // A device has a handful of control names, read several times a frame: a scan that
    // compares lengths first rejects nearly every other name without reading its bytes,
    // where a tree compares the bytes of each name on its path.
    template <typename T>
    class NameTable {
      public:
        const T* Find(std::string_view name) const {
            for (const auto& [key, value] : entries_) {
                if (key == name) return &value;
            }
            return nullptr;
        }
        T& operator[](std::string_view name) {
            for (auto& [key, value] : entries_) {
                if (key == name) return value;
            }
            return entries_.emplace_back(std::string(name), T{}).second;
        }

      private:
        std::vector<std::pair<std::string, T>> entries_;
    };

    NameTable<ButtonState> buttons_;
    NameTable<float> sticks_;
    NameTable<AxisAccumulator> amounts_;
};

}  // namespace pinehunt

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

#include <cstddef>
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

class TouchInput;

// A name the game reads every frame, kept by the reader (a component's member) and found
// once: the first read finds its entry and keeps where it is, since entries are never
// removed or moved within the layer. A name with no entry yet is looked for again only
// among the entries added since the last look. It belongs to the layer that read it last;
// read from another layer, it forgets what it found and looks again. It lives no longer
// than the device whose layer reads it, as a component's member does.
class InputName {
  public:
    explicit InputName(std::string_view name) : name_(name) {}
    const std::string& name() const { return name_; }

  private:
    friend class TouchInput;
    // Where the entry is (kNone: not found among the first `looked` entries).
    struct Slot {
        static constexpr size_t kNone = static_cast<size_t>(-1);
        size_t index = kNone;
        size_t looked = 0;
    };
    std::string name_;
    mutable const TouchInput* layer_ = nullptr;
    mutable Slot button_, stick_, amount_;
};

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

    // The same reads by a kept name.
    bool GetButton(const InputName& name) const;
    bool GetButtonDown(const InputName& name) const;
    bool GetButtonUp(const InputName& name) const;
    float GetAxis(const InputName& name) const;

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
        const T* Find(const std::string& name, InputName::Slot& slot) const {
            if (slot.index != InputName::Slot::kNone) return &entries_[slot.index].second;
            for (size_t i = slot.looked; i < entries_.size(); ++i) {
                if (entries_[i].first == name) {
                    slot.index = i;
                    return &entries_[i].second;
                }
            }
            slot.looked = entries_.size();
            return nullptr;
        }

      private:
        std::vector<std::pair<std::string, T>> entries_;
    };

    // The name's slots, made this layer's.
    const InputName& Own(const InputName& name) const;

    NameTable<ButtonState> buttons_;
    NameTable<float> sticks_;
    NameTable<AxisAccumulator> amounts_;
};

}  // namespace pinehunt

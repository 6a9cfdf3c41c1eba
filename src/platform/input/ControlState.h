#pragma once
// Frame bookkeeping of one touch control. Pointer events arrive at any moment (a test or
// the simulator between frames, the autopilot inside a frame); a reader sees them from the
// frame after the one they arrived in, so every component reads the same state for a whole
// frame whatever its update order.
//
// With G the frame being read (Time::frameCount()) and "arrived" meaning during frame G-1
// or between frames G-1 and G:
//   pressedThisFrame  a press arrived
//   releasedThisFrame a release arrived
//   held              pressed at the end of frame G-1 (a press and release that both arrive
//                     in one frame read as pressed and released, not held)
// Axis amounts (look deltas, scroll) that arrive in one frame are summed and read during the
// next frame only.

#include <cstdint>

namespace pinehunt {

class ButtonState {
  public:
    void Press(int frame);
    void Release(int frame);

    bool pressedThisFrame(int frame) const { return pressFrame_ == frame - 1; }
    bool releasedThisFrame(int frame) const { return releaseFrame_ == frame - 1; }
    bool held(int frame) const;
    // The physical state right now, for colours.
    bool down() const { return down_; }

  private:
    bool down_ = false;
    int pressFrame_ = -2;
    int releaseFrame_ = -2;
    uint64_t pressSeq_ = 0;
    uint64_t releaseSeq_ = 0;
    uint64_t seq_ = 0;
};

class AxisAccumulator {
  public:
    void Add(int frame, float amount);
    float Read(int frame) const;

  private:
    struct Bucket {
        int frame = -2;
        float sum = 0;
    };
    Bucket current_;
    Bucket previous_;
};

}  // namespace pinehunt

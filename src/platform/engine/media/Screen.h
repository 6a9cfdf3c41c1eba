#pragma once
// The device's screen: its size in pixels and density. Headless phones default to a
// 1920 × 1080 landscape screen; tests and the simulator may set another.

#include "platform/engine/Device.h"

namespace pinehunt {

class ScreenSettings : public DeviceService {
  public:
    int width = 1920;
    int height = 1080;
    float dpi = 326;
};

// The current device's screen, for game code.
namespace Screen {
int width();
int height();
float dpi();
// Both sizes must be positive; otherwise the call is refused with a logged error.
void SetResolution(int width, int height);
}  // namespace Screen

}  // namespace pinehunt

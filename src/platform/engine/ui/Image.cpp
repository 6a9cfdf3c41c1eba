#include "platform/engine/ui/Image.h"

#include <cmath>

#include "platform/engine/Log.h"

namespace pinehunt {

void Image::setFillAmount(float amount) {
    // Tested before the clamp because NaN compares false with both bounds, so clamping could let
    // it through.
    if (std::isnan(amount)) {
        Log::Warning("Image on '{}': fill amount set to NaN; shown empty", name());
        fillAmount_ = 0;
        return;
    }
    fillAmount_ = Math::Clamp01(amount);
}

}  // namespace pinehunt

#pragma once
// A picture: a sprite (by name), a tint, and for a filled image the fraction shown.

#include <string>

#include "platform/engine/ui/Graphic.h"

namespace pinehunt {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
  public:
    std::string sprite;  // empty: no sprite
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]. A value that is not a number (0 / 0 of an empty health pool)
    // shows as empty and is logged.
    void setFillAmount(float amount);

  private:
    float fillAmount_ = 1;
};

}  // namespace pinehunt

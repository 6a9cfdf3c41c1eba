#pragma once
// A label. The text may hold rich-text tags (bold, size, colour); they are kept as written.

#include <string>

#include "platform/engine/ui/Graphic.h"

namespace pinehunt {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
};

}  // namespace pinehunt

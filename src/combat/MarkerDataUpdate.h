#pragma once
// The label of a dropped marker: the name of the hunter who dropped it and its colour on
// the on-screen and off-screen marker images.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

class Image;
class Text;

class MarkerDataUpdate : public Component {
  public:
    Ref<Text> playerName;
    Ref<Image> onSecreenMarker;
    Ref<Image> offSecreenMarker;

    void SetColor(const std::string& name, Color markerColor);
};

}  // namespace pinehunt

#pragma once
// A loading screen's hint: each time the hint is shown (the component enabled), hintText
// becomes Prefix followed by one of hints, drawn uniformly from the device's random
// generator. With no hints the text is Prefix alone (logged). Main loop only.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class Text;

class LoadingHints : public Component {
  public:
    Ref<Text> hintText;
    std::vector<std::string> hints;
    std::string Prefix;

    void OnEnable() override;
    void ShowHint();
};

}  // namespace pinehunt

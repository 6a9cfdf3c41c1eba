#pragma once
// Marks the place of the tutorial's trap lesson in its content. It has no behaviour: the
// lesson's scenery finds the place by this component.

#include "platform/engine/Component.h"

namespace pinehunt {

class PlaceTutorialTrap : public Component {};

}  // namespace pinehunt

#pragma once
// Marks a lesson creature of the tutorial in its content. It has no behaviour: the lesson
// creature's tutorial death is the monster controller's (BigfootHandler::OnDead).

#include "platform/engine/Component.h"

namespace pinehunt {

class BigfootTutorialHandler : public Component {};

}  // namespace pinehunt

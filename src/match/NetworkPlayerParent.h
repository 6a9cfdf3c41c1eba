#pragma once
// An empty marker on the root of a networked player avatar.

#include "platform/engine/Component.h"

namespace pinehunt {

class NetworkPlayerParent : public Component {};

}  // namespace pinehunt

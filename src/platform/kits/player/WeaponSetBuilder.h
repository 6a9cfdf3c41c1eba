#pragma once
// Builds a weapon set from definitions in slot order, without reading a file: content
// passes what it parsed from the weapons file, tests write the definitions inline. The
// first owned slot above 0 is put in hand (empty hands when none is owned), and the
// carried weapons are counted.

#include <span>

#include "platform/engine/GameObject.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

WeaponSet& BuildWeaponSet(GameObject& owner, std::span<const WeaponDefinition> slots);

}  // namespace pinehunt

#pragma once
// The damage the local player has dealt to one creature on this device. Every creature
// carries one (CreatureAI::playersGivingDamage), created with it; the kit itself never
// reads or writes it: the game's hit path adds to it and its reward steps clear it.

#include <cstdint>

namespace pinehunt {

struct MonstersDamageRecord {
    int32_t damage = 0;
};

}  // namespace pinehunt

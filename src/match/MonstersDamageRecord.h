#pragma once
// The damage the local player has dealt to one creature on this device. The record lives
// with the creature kit's creature component (CreatureAI::playersGivingDamage); the match
// reads it for the assistance reward and the in-match quests clear it.

#include "platform/kits/creature/MonstersDamageRecord.h"

#pragma once
// A hunter as creatures see it: the creature kit's target on a hunter's networked avatar
// (the object that carries NetworkPlayer). The avatar template adds it beside its
// NetworkPlayer; every copy of the avatar has one, so creatures on the master client hunt
// the copies of every hunter.
//
//   position   the first-person body's, while it is active (the owner's copy); otherwise
//              the selected character model's (copies follow the owner's stream)
//   alive      the avatar is not marked dead and its body has hit points left
//   invisible  the avatar's isInvisible (spawn protection, safe zone, death) or the body's
//              own isInvisible hide the hunter from every creature; isInvisibleForGolem,
//              isInvisibleForWareWolf and isInvisibleForDemonLoard hide it from the creature
//              of that display name only (the hunter is outside its region); the flags
//              hold on every copy, the owner's announcement keeps them (NetworkPlayer.h)
//   GetDamage  the avatar's GetDamage(damage, no player, attacker slot): "RPC_GetDamage"
//              reaches the owner, whose body takes the damage

#include "platform/kits/creature/CreatureTarget.h"

namespace pinehunt {

class NetworkPlayer;

class HunterTarget final : public CreatureTarget {
  public:
    Vector3 targetPosition() const override;
    bool isTargetAlive() const override;
    bool IsInvisibleTo(const CreatureAI& creature) const override;
    void GetDamage(int32_t damage, int32_t attackerSlot) override;

    NetworkPlayer* avatar() const;
};

}  // namespace pinehunt

#pragma once
// What the first-person body asks of the game above the kit. The kit decides when and in
// which order these run; an implementation only acts (shows a button, posts a property,
// sends a remote call). The match layer implements it and hands it to the body with
// FirstPersonBody::SetGameHooks.
//
// All hooks run on the main loop, on the owner's device, with the body's device current.
// While the death step runs the body already counts as dead: a hook that damages or heals
// the body changes nothing, and the death step never runs twice.

namespace pinehunt {

class BodyGameHooks {
  public:
    virtual ~BodyGameHooks() = default;

    // After every damage step that changed the hit points and after every heal that was
    // applied: `offer` is true below 150 hit points (the game shows the rewarded-ad or the
    // coin heal button), false at 150 or more (both buttons hidden). On a deadly hit it
    // runs before CreditKill and the death step.
    virtual void UpdateHealOffer(bool offer) = 0;

    // A deadly hit that credits a player: add 1 to that player's "KillPlayer". Runs once,
    // after UpdateHealOffer and before the death step. Never runs for an uncredited hit
    // (creatures, bots, hunger).
    virtual void CreditKill(int actorNumber) = 0;

    // The death step, in this order (the death sound has played just before the first):
    //   1. PlayerDead       the HUD hides the controls; game-over panel 2 s later
    //   2. MarkAvatarDead   the avatar's SetPlayerDead(1)
    //   3. AnnounceDeath    the match's SendMasterMyName (dropped items)
    //   4. LogDeathEvent    the analytics event of the match's mode, when there is one
    //   5. OfferRevive      the rewarded-ad or the coin revive button
    virtual void PlayerDead() = 0;
    virtual void MarkAvatarDead() = 0;
    virtual void AnnounceDeath() = 0;
    virtual void LogDeathEvent() = 0;
    virtual void OfferRevive() = 0;
};

}  // namespace pinehunt

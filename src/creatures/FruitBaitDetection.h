#pragma once
// The meat bait ("BaitToSpawn", a room object the master creates when a hunter places it),
// on every client. FruitBaitDetection sits on the bait's root with the outer trigger
// sphere, the looping lure sound and the networked view; GolemEatFruitWork sits on its
// centre point with the inner trigger volume.
//
// One bait lures one creature, once:
//   enabled   3 s later the bait's collider turns kinematic (the dropped bait rests).
//   lure      a "Flesh" object with a creature named "BIG FOOT", "Bear" or "Wolf" enters
//             the outer sphere: one frame later (when it still exists and is alive) the
//             local player is hidden by this bait's reason, the creature's AI switches off
//             and it walks to the centre (stopping distance 2; navigation only where its
//             agent is enabled), the outer sphere switches off, the lure sound loops and,
//             outside the online tutorial hunt, the release timer starts (5 s).
//   eating    only the lured creature, entering the inner volume, eats: one frame later the
//             release timer is cancelled, the creature stops and plays "Bait Animation"
//             for 9 s, then (outside the online tutorial hunt) it is released.
//   release   once per bait (ResetBigfoot): a creature that is still there and alive gets
//             "Bait Animation Stop", moves on (stopping distance 3.5), its combat state and
//             AI back; the player's hiding reason of this bait ends; the master client
//             removes the bait on every client.
// A bait destroyed before its release ran (the master removed it, the match ended) runs
// the release part on its own client once, without removing anything.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class AudioSource;
class Collider;
class CreatureAI;
class GolemEatFruitWork;
class NetworkView;
class GameObject;

class FruitBaitDetection : public Component {
  public:
    static constexpr float kSettleSeconds = 3;
    static constexpr float kReleaseSeconds = 5;
    static constexpr float kLureStoppingDistance = 2;

    // --- Fields (content sets them with the template) -----------------------------------
    Ref<AudioSource> audioStource;
    Ref<GameObject> centrePoint;  // the centre point object; carries the GolemEatFruitWork
    Ref<NetworkView> view;        // taken when enabled

    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;

    // Stops the lure sound; on the master client the bait's networked object is removed.
    void DestroyFruit();

    // The creature this bait lured (null before, and when it is gone).
    CreatureAI* luredCreature() const { return lured_.get(); }
    bool released() const { return released_; }
    // The reason under which this bait hides the local player.
    const std::string& hidingReason() const { return reason_; }

    // The lured creature is eating: the release timer stops.
    void CancelReleaseTimer();
    // The release of `creature` (once per bait): see the header comment.
    void Release(CreatureAI* creature);

    // A bait's creatures: display names that the bait attracts.
    static bool IsAttracted(const CreatureAI& creature);
    // The creature of a collider tagged "Flesh" (on it or its root), or null.
    static CreatureAI* FleshCreature(Collider& other);

  private:
    Routine Lure(Ref<CreatureAI> creature);
    Routine ReleaseTimer(Ref<CreatureAI> creature);
    void ReleaseCreature(CreatureAI* creature);
    GolemEatFruitWork* Centre() const;

    Ref<CreatureAI> lured_;
    bool luring_ = false;  // a creature entered; the lure step runs or ran
    bool released_ = false;
    RoutineHandle releaseTimer_;
    bool releaseTimerRunning_ = false;
    std::string reason_;
};

}  // namespace pinehunt

#pragma once
// A particle effect. Headless: no particles exist; it keeps whether it plays and counts
// what it would have emitted, so tests and reports can tell an effect went off.
//
// A playing system emits emissionRate particles per second of scaled time (and whatever
// Emit adds). One that does not loop stops playing `duration` seconds after Play. Play,
// Stop, Pause and Clear act on the systems of child objects too when withChildren is set.

#include <cstdint>

#include "platform/engine/Component.h"

namespace pinehunt {

class ParticleSystem : public Component {
  public:
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;  // plays whenever the system becomes enabled
    float emissionRate = 10;  // particles per second

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Removes the live particles; headless there are none, and the counts stay.
    void Clear(bool withChildren = true);
    // Emits `count` particles at once (negative counts as 0).
    void Emit(int count);

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !isPlaying() && !paused_; }

    // Plays started, and particles emitted in all runs (saturating).
    int playCount() const { return playCount_; }
    int64_t emittedCount() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    template <typename Action>
    void ForSelfAndChildren(bool withChildren, Action action);
    double Now() const;
    double RunSeconds() const;  // scaled seconds the current run has played
    int64_t RunEmitted() const;
    void EndRun();

    bool running_ = false;
    bool paused_ = false;
    double startedAt_ = 0;
    double playedBefore_ = 0;
    int playCount_ = 0;
    int64_t emittedBefore_ = 0;  // all finished runs and Emit calls
};

}  // namespace pinehunt

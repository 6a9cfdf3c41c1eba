/*
 * Counts the particles an effect would have emitted, without simulating them. The current run's
 * count is derived from its elapsed scaled time whenever it is read; EndRun moves it into
 * emittedBefore_, so the total is that sum plus the live run. A run that does not loop can expire
 * while running_ is still true, and the next Play or Stop closes it.
 */
#include "platform/engine/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SaturatingMath.h"
#include "platform/engine/World.h"

namespace pinehunt {

template <typename Action>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Action action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    // The action is not called separately for this system here, so the list has to contain it.
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        action(*p);
}

double ParticleSystem::Now() const {
    return gameObject().world().device().time().time;
}

double ParticleSystem::RunSeconds() const {
    if (!running_) return 0;
    const double played = playedBefore_ + (paused_ ? 0.0 : Now() - startedAt_);
    // Capped, so a late read adds nothing: duration 5 at rate 10 stays at 50 particles even after
    // 8 seconds.
    return loop ? played : std::min(played, static_cast<double>(std::max(0.0f, duration)));
}

int64_t ParticleSystem::RunEmitted() const {
    const double n = std::floor(std::max(0.0f, emissionRate) * RunSeconds());
    // Converting a double beyond the int64_t range is undefined, so huge counts saturate just
    // below that limit.
    return n >= 9.0e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(n);
}

int64_t ParticleSystem::emittedCount() const {
    return SaturatingAdd(emittedBefore_, RunEmitted());
}

bool ParticleSystem::isPlaying() const {
    if (!running_ || paused_) return false;
    return loop || RunSeconds() < duration;
}

void ParticleSystem::EndRun() {
    // Must come before running_ is cleared, because RunSeconds() gives 0 for a stopped system and
    // the run's particles would be lost.
    emittedBefore_ = SaturatingAdd(emittedBefore_, RunEmitted());
    running_ = false;
    paused_ = false;
    playedBefore_ = 0;
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.paused_) {  // resumes where it was paused
            p.paused_ = false;
            p.startedAt_ = p.Now();
            return;
        }
        if (p.isPlaying()) return;
        // Banks a run that expired by itself before startedAt_ is overwritten. With no run open it
        // adds 0.
        p.EndRun();
        p.running_ = true;
        p.startedAt_ = p.Now();
        if (p.playCount_ < std::numeric_limits<int>::max()) ++p.playCount_;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.running_) p.EndRun();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (!p.isPlaying()) return;
        p.playedBefore_ += p.Now() - p.startedAt_;
        p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool /*withChildren*/) {}

void ParticleSystem::Emit(int count) {
    emittedBefore_ = SaturatingAdd<int64_t>(emittedBefore_, std::max(0, count));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false);
}

}  // namespace pinehunt

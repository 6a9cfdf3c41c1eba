/*
 * Simulates playback by clock arithmetic instead of sound. Play, Pause and UnPause only move a
 * start time and a sum of seconds already played, and isPlaying() and time() work out the rest
 * when asked. No callback marks the end of a clip, so playing_ can stay true after it has run out;
 * isPlaying() is the real answer. Actions that take effect go through Record, which writes the
 * source's own history and, for starts, the device's log.
 */
#include "platform/engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace pinehunt {

namespace {
// A pitch this close to 0 would make a clip last for ever.
constexpr float kMinPitch = 0.01f;
// Scaled seconds the removal of a PlayClipAtPoint source waits per clip second at least.
constexpr float kMinTimeScaleForRemoval = 0.01f;
}  // namespace

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) {
        Log::Warning("AudioSource on '{}': volume set to NaN; kept {}", name(), volume_);
        return;
    }
    volume_ = Math::Clamp01(volume);
}

void AudioSource::setSpatialBlend(float blend) {
    if (std::isnan(blend)) {
        Log::Warning("AudioSource on '{}': spatial blend set to NaN; kept {}", name(),
                     spatialBlend_);
        return;
    }
    spatialBlend_ = Math::Clamp01(blend);
}

double AudioSource::Now() const {
    return gameObject().world().device().time().unscaledTime;
}

// Unscaled seconds one pass takes: length 3 at pitch -1.5 gives 2. The pitch floor also keeps the
// division away from zero.
double AudioSource::ClipSeconds() const {
    return std::max(0.0f, clip.length) / std::max(std::fabs(pitch), kMinPitch);
}

float AudioSource::time() const {
    if (!playing_) return 0;
    double played = playedBefore_ + (paused_ ? 0.0 : Now() - startedAt_);
    // Wrap before converting to clip seconds: a 3 second clip at pitch 1.5 lasts 2, so after 5
    // played seconds the remainder is 1 and the result 1.5. The length check avoids fmod by zero,
    // which gives NaN.
    if (loop && ClipSeconds() > 0) played = std::fmod(played, ClipSeconds());
    return static_cast<float>(std::min(played, ClipSeconds()) * std::fabs(pitch));
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_) return false;
    if (loop) return true;
    return playedBefore_ + (Now() - startedAt_) < ClipSeconds();
}

void AudioSource::Record(AudioAction action, const std::string& clipName, float volumeScale) {
    const Clock& clock = gameObject().world().device().time();
    // Built in a record the source keeps: its strings keep their buffers between sounds.
    AudioRecord& r = recordScratch_;
    r.action = action;
    r.clip.assign(clipName);
    r.source.assign(gameObject().name());
    r.volume = volume_ * volumeScale;
    r.pitch = pitch;
    r.spatialBlend = spatialBlend_;
    r.loop = action == AudioAction::PlayOneShot ? false : loop;
    r.mute = mute;
    r.position = transform().position();
    r.time = clock.unscaledTime;
    r.frame = clock.frameCount;
    if (action == AudioAction::Play || action == AudioAction::PlayOneShot) {
        gameObject().world().device().Service<AudioLog>().history.Add(r);
    }
    history_.Add(r);
}

void AudioSource::Play() {
    if (clip.empty()) return;
    playing_ = true;
    paused_ = false;
    startedAt_ = Now();
    playedBefore_ = 0;
    Record(AudioAction::Play, clip.name, 1);
}

void AudioSource::Stop() {
    // Read before playing_ is cleared, since isPlaying() depends on it. A clip that already ran
    // out is reset without a Stop record, while a paused one still gets its record.
    const bool sounding = isPlaying() || paused_;
    playing_ = false;
    if (!sounding) return;
    paused_ = false;
    Record(AudioAction::Stop, clip.name, 1);
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    // Banks the stretch since the last start; time() and isPlaying() add later stretches to it.
    playedBefore_ += Now() - startedAt_;
    paused_ = true;
    Record(AudioAction::Pause, clip.name, 1);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Restarting the stretch here leaves the paused gap out: 1 second played, 10 paused and 1 more
    // count as 2.
    startedAt_ = Now();
    Record(AudioAction::UnPause, clip.name, 1);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (oneShot.empty()) {
        Log::Warning("AudioSource on '{}': PlayOneShot without a clip", name());
        return;
    }
    Record(AudioAction::PlayOneShot, oneShot.name, std::max(0.0f, volumeScale));
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::PlayClipAtPoint(const AudioClip& clip, Vector3 position, float volume) {
    if (clip.empty()) {
        Log::Warning("PlayClipAtPoint without a clip");
        return;
    }
    World& world = CurrentWorld();
    GameObject& holder = world.Create("One shot audio");
    holder.transform().setPosition(position);
    auto& source = holder.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = clip;
    source.setSpatialBlend(1);
    source.setVolume(volume);
    source.Play();
    // The removal delay is given in scaled seconds but the clip runs on unscaled time, so the
    // length is multiplied by the time scale: a 2 second clip at scale 0.5 waits 1 scaled second.
    // The floor keeps the delay above zero when time stands still.
    const float scale = std::max(world.device().time().timeScale, kMinTimeScaleForRemoval);
    world.Destroy(holder, static_cast<float>(source.ClipSeconds()) * scale);
}

}  // namespace pinehunt

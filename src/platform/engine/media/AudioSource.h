#pragma once
// A sound emitter. Headless: it plays nothing, but keeps the state a real source would
// have and records every Play, PlayOneShot, Stop, Pause and UnPause in its history (and
// the starts also in the device's AudioLog).
//
// Time: sounds run on the device's unscaled time (a time scale of 0 does not stop them).
// A clip started with Play ends by itself after length / |pitch| seconds unless it loops;
// isPlaying() turns false then. Play restarts the clip from the beginning, also when
// paused. One-shots overlap the main clip and do not change clip or isPlaying().

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/media/AudioClip.h"
#include "platform/engine/media/AudioLog.h"

namespace pinehunt {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

class AudioSource : public Component {
  public:
    AudioClip clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // starts `clip` whenever the source becomes enabled
    float pitch = 1;
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float dopplerLevel = 1;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    int priority = 128;

    // [0, 1]; values outside are clamped, a value that is not a number is refused (logged).
    float volume() const { return volume_; }
    void setVolume(float volume);
    // 0 is fully 2D, 1 fully 3D; clamped like volume.
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend);

    // Starts `clip` from the beginning; nothing when there is no clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever plays, at volume × volumeScale. An empty clip is
    // refused with a warning.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const;

    const AudioHistory& history() const { return history_; }
    AudioHistory& history() { return history_; }

    // Plays `clip` once at `position` from a new 3D source that removes itself when done.
    static void PlayClipAtPoint(const AudioClip& clip, Vector3 position, float volume = 1);

    // Enabling plays the clip when playOnAwake is set; disabling stops it.
    void OnEnable() override;
    void OnDisable() override;

  private:
    double Now() const;
    double ClipSeconds() const;
    void Record(AudioAction action, const std::string& clipName, float volumeScale);

    AudioHistory history_;
    AudioRecord recordScratch_{};
    float volume_ = 1;
    float spatialBlend_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;     // device unscaled time the current run began
    double playedBefore_ = 0;  // seconds played before the last pause
};

}  // namespace pinehunt

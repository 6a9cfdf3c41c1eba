#pragma once
// What a source did with a sound, as kept in its history and in the device's audio log.
// Headless: nothing is heard; this is what tests and match reports read.

#include <cstdint>
#include <string>

#include "platform/engine/Device.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/RingQueue.h"

namespace pinehunt {

enum class AudioAction { Play, PlayOneShot, Stop, Pause, UnPause };

struct AudioRecord {
    AudioAction action;
    std::string clip;
    std::string source;  // the object's name
    float volume;        // what the listener would get: source volume × one-shot scale
    float pitch;
    float spatialBlend;
    bool loop;
    bool mute;
    Vector3 position;  // of the source, for 3D sounds
    double time;       // the device's unscaled time
    int frame;
};

// Keeps the most recent `limit` records (older ones are dropped, counted in total()).
class AudioHistory {
  public:
    explicit AudioHistory(size_t limit = 64) : limit_(limit) {}
    // Copies the record into the slot of the oldest one once the history is full.
    void Add(const AudioRecord& record);
    const RingQueue<AudioRecord>& records() const { return records_; }
    int64_t total() const { return total_; }
    // Records of `action` (and of `clip` when given) among those kept.
    int Count(AudioAction action, const std::string& clip = "") const;
    void Clear() { records_.clear(); }
    void setLimit(size_t limit);

  private:
    RingQueue<AudioRecord> records_;
    size_t limit_;
    int64_t total_ = 0;
};

// Every sound started on one device (Play and PlayOneShot), across all its sources,
// including the short-lived ones of AudioSource::PlayClipAtPoint.
class AudioLog : public DeviceService {
  public:
    AudioHistory history{4096};
};

}  // namespace pinehunt

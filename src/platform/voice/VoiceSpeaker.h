#pragma once
// Playback of a remote player's voice. Its switch is the component's enabled flag: while
// enabled it plays whenever the recorder on the same player (found on this object or
// above it) is transmitting; the local player's own voice is never played back.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class VoiceRecorder;

class VoiceSpeaker : public Component {
  public:
    bool isPlaying() const;
    void Awake() override;

  private:
    Ref<VoiceRecorder> recorder_;
};

}  // namespace pinehunt

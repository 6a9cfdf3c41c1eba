/*
 * Nothing is stored about playback: each isPlaying call derives it from the recorder found in
 * Awake.
 */
#include "platform/voice/VoiceSpeaker.h"

#include "platform/engine/GameObject.h"
#include "platform/voice/VoiceRecorder.h"

namespace pinehunt {

void VoiceSpeaker::Awake() {
    recorder_ = GetComponentInParent<VoiceRecorder>();
}

bool VoiceSpeaker::isPlaying() const {
    if (!isActiveAndEnabled() || !recorder_) return false;
    const NetworkView* view = recorder_->GetComponentInParent<NetworkView>();
    // Without a view the recorder is local, so it counts as one's own voice.
    if (view == nullptr || view->IsMine()) return false;
    return recorder_->isTransmitting();
}

}  // namespace pinehunt

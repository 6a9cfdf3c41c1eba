/*
 * Switches voice transmission and playback on this phone. The buttons' toggles read the current
 * state from the recorder or speaker and pass its opposite to the matching On... method, which
 * checks ownership and then for a missing part. No copy of the state is kept here.
 */
#include "lobby/VoiceManager.h"

#include "platform/engine/GameObject.h"
#include "platform/net/NetworkView.h"
#include "platform/voice/VoiceRecorder.h"
#include "platform/voice/VoiceSpeaker.h"
#include "profile/StoredKeys.h"

namespace pinehunt {

void VoiceManager::Start() {
    pv = Ref<NetworkView>(GetComponent<NetworkView>());
    if (VoiceRecorder* recorder = voiceRecorder.get())
        recorder->SetTransmitEnabled(ProfileKeys::MuteVoiceChat.Read());
}

bool VoiceManager::isMine() const {
    const NetworkView* view = pv.get();
    return view == nullptr || view->IsMine();
}

// Despite the name, true turns transmission on.
void VoiceManager::OnMuteChange(bool b) {
    if (!isMine()) return;
    if (VoiceRecorder* recorder = voiceRecorder.get()) recorder->SetTransmitEnabled(b);
}

void VoiceManager::OnPushToTalkChange(bool b) {
    if (!isMine()) return;
    if (VoiceSpeaker* s = speaker.get()) s->setEnabled(b);
}

void VoiceManager::ToggleTransmission() {
    // Without a recorder transmitting() is false, so this asks for true and OnMuteChange then does
    // nothing.
    OnMuteChange(!transmitting());
}

void VoiceManager::TogglePlayback() {
    OnPushToTalkChange(!playing());
}

bool VoiceManager::transmitting() const {
    const VoiceRecorder* recorder = voiceRecorder.get();
    return recorder != nullptr && recorder->transmitEnabled();
}

bool VoiceManager::playing() const {
    const VoiceSpeaker* s = speaker.get();
    return s != nullptr && s->enabled();
}

}  // namespace pinehunt

#pragma once
// The voice switches. At start the component keeps its network view in pv (none: a voice
// object of this phone alone) and switches transmission on exactly when the device key
// "tovra.settings.mutevoicechat" holds 1 (default 0: off; nothing in the game writes it).
// OnMuteChange sets transmission and OnPushToTalkChange enables playback, on this phone's
// own instance only (no view, or a view that is mine). Recorder and speaker are
// scene-set and may be missing. Main loop only.
//
// The match HUD's microphone and speaker buttons each switch their half the other way
// (ToggleTransmission, TogglePlayback: the same rules as the two switches); the match
// scene's builder connects them.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class NetworkView;
class VoiceRecorder;
class VoiceSpeaker;

class VoiceManager : public Component {
  public:
    Ref<VoiceRecorder> voiceRecorder;
    Ref<VoiceSpeaker> speaker;
    Ref<NetworkView> pv;

    void Start() override;
    void OnMuteChange(bool b);
    void OnPushToTalkChange(bool b);
    // The microphone button: OnMuteChange(!transmitting()).
    void ToggleTransmission();
    // The speaker button: OnPushToTalkChange(!playing()).
    void TogglePlayback();

    // Whether this phone's voice goes out, and whether others' voices are heard (false
    // without a recorder or speaker).
    bool transmitting() const;
    bool playing() const;

    // This phone's own instance.
    bool isMine() const;
};

}  // namespace pinehunt

#pragma once
// The voice recorder of a player: it captures the microphone and, while transmission is
// switched on, sends the voice to the room. What travels here is the fact of speaking
// (the audio itself is the platform's business): the recorder's networked view carries
// it in its state stream, and the speakers on the other clients play while it is set.
//
// Without a NetworkView above it the recorder works locally only.

#include "platform/engine/Component.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {

class VoiceRecorder : public Component, public NetworkObserved {
  public:
    // The transmit switch.
    bool transmitEnabled() const { return transmitEnabled_; }
    void SetTransmitEnabled(bool enabled) { transmitEnabled_ = enabled; }
    // The microphone is on.
    bool isRecording = true;

    // True on the speaking player's device while its voice goes out, and on the other
    // devices while they hear that it does.
    bool isTransmitting() const;

    void Awake() override;
    void OnDestroy() override;
    void OnSerializeNetworkView(NetStream& stream, const RpcInfo& info) override;

  private:
    bool LocalTransmitting() const;
    NetworkView* view_ = nullptr;
    bool transmitEnabled_ = false;
    bool remoteTransmitting_ = false;
};

}  // namespace pinehunt

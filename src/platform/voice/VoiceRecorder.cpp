/*
 * The owner's recorder writes its speaking state into the view's stream, and the other clients
 * store what they read for isTransmitting to return.
 */
#include "platform/voice/VoiceRecorder.h"

#include "platform/engine/GameObject.h"

namespace pinehunt {

void VoiceRecorder::Awake() {
    view_ = GetComponentInParent<NetworkView>();
    if (view_ != nullptr) view_->Observe(*this);
}

void VoiceRecorder::OnDestroy() {
    if (view_ != nullptr) view_->StopObserving(*this);
}

bool VoiceRecorder::LocalTransmitting() const {
    return isActiveAndEnabled() && transmitEnabled_ && isRecording;
}

bool VoiceRecorder::isTransmitting() const {
    // Without a view, or on the owner, the live state counts, since nothing received applies.
    if (view_ == nullptr || view_->IsMine()) return LocalTransmitting();
    return remoteTransmitting_;
}

void VoiceRecorder::OnSerializeNetworkView(NetStream& stream, const RpcInfo& /*info*/) {
    if (stream.isWriting()) {
        stream.SendNext(LocalTransmitting());
    } else {
        bool speaking;
        // A failed read keeps the last known state.
        if (stream.ReceiveNext(speaking)) remoteTransmitting_ = speaking;
    }
}

}  // namespace pinehunt

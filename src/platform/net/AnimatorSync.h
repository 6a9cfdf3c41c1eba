#pragma once
// Animation parameters of a networked object for its mirrored copies. The controlling
// client writes every parameter of the Animator on the same object (in its declaration
// order, so every copy must run the same controller) into the view's state stream; the
// others set them. Triggers: one that is set on the controller when the state is written,
// or was fired through FireTrigger (which also catches one a transition consumed in the
// same frame), is set on each copy that does not have it set already. States are
// unreliable: under loss a trigger can be missed; values catch up with the next state.
//
// Stream form: a flag byte (1: values follow, 2: triggers follow); the values as a varint
// count and one tagged value per parameter; the triggers as an array of names. The values
// are sent when the animator changed since they were last sent, in the kResends writes
// after that, and in every keyframe; triggers whenever there are any.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/media/Animator.h"
#include "platform/net/NetworkView.h"

namespace pinehunt {

class AnimatorSync : public Component, public NetworkObserved {
  public:
    // On the controller: sets the trigger here and sends it with the next state.
    void FireTrigger(const std::string& name);

    void Awake() override;
    void OnDestroy() override;
    void OnSerializeNetworkView(NetStream& stream, const RpcInfo& info) override;

    static constexpr int kResends = 2;

  private:
    void Write(NetStream& stream);
    void Read(NetStream& stream);
    Ref<Animator> animator_;
    NetworkView* view_ = nullptr;
    std::vector<std::string> pendingTriggers_;
    std::vector<std::string> sentTriggers_;      // storage for Write
    std::vector<std::string> receivedTriggers_;  // storage for Read
    // On the controller: the animator's revision when the values were last sent, and how
    // many more writes repeat them.
    uint64_t sentRevision_ = ~uint64_t{0};
    int valueResends_ = 0;
};

}  // namespace pinehunt

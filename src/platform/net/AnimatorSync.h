#pragma once
// Animation parameters of a networked object for its mirrored copies. The controlling
// client writes every parameter of the Animator on the same object (in its declaration
// order, so every copy must run the same controller) into the view's state stream; the
// others set them. Triggers: one that is set on the controller when the state is written,
// or was fired through FireTrigger (which also catches one a transition consumed in the
// same frame), is set on each copy that does not have it set already. States are
// unreliable: under loss a trigger can be missed; values catch up with the next state.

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

  private:
    void Write(NetStream& stream);
    void Read(NetStream& stream);
    Ref<Animator> animator_;
    NetworkView* view_ = nullptr;
    std::vector<std::string> pendingTriggers_;
    std::vector<std::string> sentTriggers_;      // storage for Write
    std::vector<std::string> receivedTriggers_;  // storage for Read
};

}  // namespace pinehunt

/*
 * Mirrors the parameters of an Animator through the state stream of a NetworkView. Awake finds
 * both and registers with the view; after that OnSerializeNetworkView picks Write or Read by the
 * direction of the stream. The two must visit parameters in the same order, because values travel
 * without names, while triggers travel by name. Triggers fired between two writes wait in
 * pendingTriggers_, which Write empties.
 */
#include "platform/net/AnimatorSync.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace pinehunt {

void AnimatorSync::FireTrigger(const std::string& name) {
    if (Animator* a = animator_.get()) a->SetTrigger(name);
    // Write is what empties this list, so a copy that does not own the view must not add to it, or
    // the names would pile up.
    if (view_ != nullptr && view_->IsMine()) pendingTriggers_.push_back(name);
}

void AnimatorSync::Awake() {
    animator_ = GetComponent<Animator>();
    if (!animator_) Log::Error("AnimatorSync on '{}' has no Animator", gameObject().name());
    view_ = GetComponentInParent<NetworkView>();
    // A missing Animator is logged but does not stop registration, since Write and Read both
    // handle a null one. Without a view there is nothing to register with.
    if (view_ == nullptr) {
        Log::Error("AnimatorSync on '{}' has no NetworkView above it", gameObject().name());
        return;
    }
    view_->Observe(*this);
}

void AnimatorSync::OnDestroy() {
    if (view_ != nullptr) view_->StopObserving(*this);
}

void AnimatorSync::OnSerializeNetworkView(NetStream& stream, const RpcInfo& /*info*/) {
    if (stream.isWriting()) {
        Write(stream);
    } else {
        Read(stream);
    }
}

namespace {
constexpr uint8_t kValues = 1, kTriggers = 2;
}  // namespace

void AnimatorSync::Write(NetStream& stream) {
    Animator* a = animator_.get();
    // The two lists trade places, so both keep their storage from frame to frame.
    std::vector<std::string>& triggers = sentTriggers_;
    // Clearing before the swap leaves pendingTriggers_ empty for the next frame; the other way
    // round, the names just queued would be lost.
    triggers.clear();
    triggers.swap(pendingTriggers_);
    bool values = false;
    if (a != nullptr) {
        if (a->revision() != sentRevision_) {
            sentRevision_ = a->revision();
            // This write plus kResends repeats: 3 falls to 2, 1 and 0 over three writes, and the
            // fourth carries no values unless it is a keyframe. Another change on the way starts
            // again at 3.
            valueResends_ = kResends + 1;
        }
        values = stream.isKeyframe() || valueResends_ > 0;
        if (valueResends_ > 0) --valueResends_;
        for (const AnimatorParameter& p : a->parameters()) {
            // A trigger fired through FireTrigger may still be set on the animator; the search
            // keeps it from being added a second time.
            if (p.type == AnimatorParameterType::Trigger && p.boolValue &&
                std::find(triggers.begin(), triggers.end(), p.name) == triggers.end()) {
                triggers.push_back(p.name);
            }
        }
    }
    const uint8_t flags = (values ? kValues : 0) | (triggers.empty() ? 0 : kTriggers);
    stream.SendRawU8(flags);
    if (values) {
        uint32_t count = 0;
        for (const AnimatorParameter& p : a->parameters()) {
            if (p.type != AnimatorParameterType::Trigger) ++count;
        }
        stream.SendRawVarU32(count);
        for (const AnimatorParameter& p : a->parameters()) {
            switch (p.type) {
                case AnimatorParameterType::Float:
                    stream.SendNext(p.floatValue);
                    break;
                case AnimatorParameterType::Int:
                    stream.SendNext(p.intValue);
                    break;
                case AnimatorParameterType::Bool:
                    stream.SendNext(p.boolValue);
                    break;
                case AnimatorParameterType::Trigger:
                    break;
            }
        }
    }
    if (!triggers.empty()) stream.SendNext(triggers);
}

void AnimatorSync::Read(NetStream& stream) {
    Animator* a = animator_.get();
    uint8_t flags = 0;
    if (!stream.ReceiveRawU8(flags)) return;
    // An unknown bit, such as 4, would mean data whose layout cannot be known here, so the whole
    // read fails.
    if ((flags & ~(kValues | kTriggers)) != 0) {
        stream.reader().Fail(CodecError::BadField);
        return;
    }
    if ((flags & kValues) != 0) {
        uint32_t count = 0;
        if (!stream.ReceiveRawVarU32(count)) return;
        uint32_t seen = 0;
        if (a != nullptr) {
            for (const AnimatorParameter& p : a->parameters()) {
                if (p.type == AnimatorParameterType::Trigger) continue;
                // With a count of 2 and three parameters here, the third keeps its value; with a
                // count of 4, the fourth is read off below.
                if (seen == count) break;
                ++seen;
                switch (p.type) {
                    case AnimatorParameterType::Float: {
                        float v;
                        if (!stream.ReceiveNext(v)) return;
                        if (v != p.floatValue) a->SetFloat(p.name, v);
                        break;
                    }
                    case AnimatorParameterType::Int: {
                        int v;
                        if (!stream.ReceiveNext(v)) return;
                        if (v != p.intValue) a->SetInteger(p.name, v);
                        break;
                    }
                    case AnimatorParameterType::Bool: {
                        bool v;
                        if (!stream.ReceiveNext(v)) return;
                        if (v != p.boolValue) a->SetBool(p.name, v);
                        break;
                    }
                    case AnimatorParameterType::Trigger:
                        break;
                }
            }
        }
        // Values this copy has no parameter for (another controller) are skipped.
        for (; seen < count; ++seen) {
            // With no Animator, seen is still 0, so all values are consumed and the reader stands
            // at the trigger list.
            Value skipped;
            if (!stream.ReceiveNext(skipped)) return;
        }
    }
    if ((flags & kTriggers) == 0) return;
    std::vector<std::string>& triggers = receivedTriggers_;  // keeps its storage
    if (!stream.ReceiveNext(triggers)) return;
    if (a != nullptr) {
        for (const std::string& t : triggers) {
            // A name fired twice before one write arrives twice; the second is skipped because the
            // first has set it.
            if (a->HasParameter(t, AnimatorParameterType::Trigger) && !a->IsTriggerSet(t)) {
                a->SetTrigger(t);
            }
        }
    }
}

}  // namespace pinehunt

#include "platform/input/TouchScript.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/RectTransform.h"

namespace pinehunt {

namespace {
// Where a finger lands on the control: its rectangle's centre in screen pixels is not
// needed by the controls, which read offsets from the press point.
constexpr Vector2 kPressPoint{500, 300};
}  // namespace

GameObject* TouchScript::FindControl(const std::string& name) {
    auto it = found_.find(name);
    if (it != found_.end()) {
        GameObject* kept = it->second.get();
        if (kept != nullptr && !kept->destroyRequested() && kept->activeInHierarchy() &&
            kept->name() == name) {
            return kept;
        }
    }
    GameObject* object = CurrentWorld().Find(name);
    if (object == nullptr) {
        if (it != found_.end()) found_.erase(it);
        return nullptr;
    }
    found_[name] = object;
    return object;
}

bool TouchScript::Tap(const std::string& control) {
    GameObject* object = FindControl(control);
    if (object == nullptr) return false;
    held_.erase(control);
    PointerGesture gesture(*object, kPressPoint, nextPointerId_++);
    const bool touched = gesture.touched();
    gesture.Release();
    return touched;
}

bool TouchScript::Hold(const std::string& control) {
    if (IsHolding(control)) return true;
    GameObject* object = FindControl(control);
    if (object == nullptr) return false;
    auto gesture = std::make_unique<PointerGesture>(*object, kPressPoint, nextPointerId_++);
    if (!gesture->touched()) return false;
    held_[control] = std::move(gesture);
    return true;
}

bool TouchScript::Release(const std::string& control) {
    return held_.erase(control) > 0;
}

bool TouchScript::IsHolding(const std::string& control) const {
    auto it = held_.find(control);
    return it != held_.end() && it->second->pressed();
}

bool TouchScript::PushStick(const std::string& stick, Vector2 direction, float radius) {
    if (direction == Vector2(0, 0)) {
        Release(stick);
        return true;
    }
    if (!Hold(stick)) return false;
    PointerGesture& gesture = *held_[stick];
    // Past the drag threshold first, so that the next move is delivered as a drag.
    if (!gesture.dragging()) {
        gesture.MoveTo(kPressPoint + Vector2(PointerGesture::kDefaultDragThreshold + 1, 0));
    }
    gesture.MoveTo(kPressPoint + direction * radius);
    return true;
}

bool TouchScript::Swipe(const std::string& control, Vector2 delta) {
    GameObject* object = FindControl(control);
    if (object == nullptr) return false;
    PointerGesture gesture(*object, kPressPoint, nextPointerId_++);
    if (!gesture.touched()) return false;
    const float length = glm::length(delta);
    if (length <= 0) return true;
    // The first move crosses the drag threshold along the swipe and arrives as the drag's
    // first delta; the second brings the finger to the end, so the deltas add up to the
    // swipe however short it is.
    const Vector2 unit = delta / length;
    gesture.MoveTo(kPressPoint + unit * PointerGesture::kDefaultDragThreshold);
    gesture.MoveTo(kPressPoint + delta);
    gesture.Release();
    return true;
}

}  // namespace pinehunt

#include "platform/input/TouchScript.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/RectTransform.h"

namespace pinehunt {

namespace {
// Where a finger lands on the control: its rectangle's centre in screen pixels is not
// needed by the controls, which read offsets from the press point.
constexpr Vector2 kPressPoint{500, 300};
}  // namespace

std::vector<TouchScript::Held>::iterator TouchScript::FindHeld(const std::string& control) {
    return std::find_if(held_.begin(), held_.end(),
                        [&](const Held& h) { return h.control == control; });
}

std::vector<TouchScript::Held>::const_iterator TouchScript::FindHeld(
    const std::string& control) const {
    return std::find_if(held_.begin(), held_.end(),
                        [&](const Held& h) { return h.control == control; });
}

void TouchScript::Keep(const std::string& control, std::unique_ptr<PointerGesture> gesture) {
    if (auto it = FindHeld(control); it != held_.end()) {
        // As a map's assignment: the new gesture is in place before the old one goes.
        std::swap(it->gesture, gesture);
        return;
    }
    const auto at = std::find_if(held_.begin(), held_.end(),
                                 [&](const Held& h) { return h.control < control; });
    held_.insert(at, Held{control, std::move(gesture)});
}

bool TouchScript::Lift(const std::string& control) {
    auto it = FindHeld(control);
    if (it == held_.end()) return false;
    // Out of the list before its release reaches the control, as a map's erase.
    std::unique_ptr<PointerGesture> gesture = std::move(it->gesture);
    held_.erase(it);
    return true;
}

GameObject* TouchScript::FindControl(const std::string& name) {
    auto it = std::find_if(found_.begin(), found_.end(),
                           [&](const auto& entry) { return entry.first == name; });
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
    if (it != found_.end()) {
        it->second = object;
    } else {
        found_.emplace_back(name, object);
    }
    return object;
}

bool TouchScript::Tap(const std::string& control) {
    GameObject* object = FindControl(control);
    if (object == nullptr) return false;
    Lift(control);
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
    Keep(control, std::move(gesture));
    return true;
}

bool TouchScript::Release(const std::string& control) {
    return Lift(control);
}

bool TouchScript::IsHolding(const std::string& control) const {
    auto it = FindHeld(control);
    return it != held_.end() && it->gesture->pressed();
}

bool TouchScript::PushStick(const std::string& stick, Vector2 direction, float radius) {
    if (direction == Vector2(0, 0)) {
        Release(stick);
        return true;
    }
    if (!Hold(stick)) return false;
    PointerGesture& gesture = *FindHeld(stick)->gesture;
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

#pragma once
// Touch events for interface elements. A component receives them by also deriving from
// one or more handler interfaces below. A PointerGesture plays one touch on an element, as
// the player's finger would: press, moves, release.
//
// Dispatch: each event goes to the nearest object, from the touched one upwards, that has
// an active and enabled component implementing the handler (several on that object are
// all called, in component order). Begin-drag, drag and end-drag go to the object of the
// nearest drag handler found at the press. Handlers are looked up again at every event, so
// a component disabled or destroyed mid-gesture is not called.
//
// Drag begins at the first move that takes the pointer `dragThreshold` pixels or more from
// the press point; that move delivers BeginDrag and then Drag. A release without a drag
// delivers PointerUp and then PointerClick (when the element can still be touched); after a
// drag, PointerUp and EndDrag (no click). Moves before the drag begins are not delivered.

#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace pinehunt {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};  // screen pixels, origin bottom left
    Vector2 delta{0, 0};     // movement since the previous event
    Vector2 pressPosition{0, 0};
    bool dragging = false;
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};
class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};

class PointerGesture {
  public:
    static constexpr float kDefaultDragThreshold = 10;

    // Presses on `target` at `position`. When the element cannot be touched (inactive, on
    // a disabled canvas, or in a group that lets touches through) the gesture does nothing.
    PointerGesture(GameObject& target, Vector2 position, int pointerId = 0,
                   float dragThreshold = kDefaultDragThreshold);
    PointerGesture(const PointerGesture&) = delete;
    PointerGesture& operator=(const PointerGesture&) = delete;
    // Releases a gesture still pressed, where the pointer is.
    ~PointerGesture();

    void MoveTo(Vector2 position);
    void MoveBy(Vector2 delta) { MoveTo(event_.position + delta); }
    void Release();

    bool touched() const { return touched_; }
    bool pressed() const { return pressed_; }
    bool dragging() const { return event_.dragging; }

  private:
    Ref<GameObject> target_;
    Ref<GameObject> dragTarget_;
    PointerEventData event_;
    float dragThreshold_;
    bool touched_ = false;
    bool pressed_ = false;
};

// Whether a touch could reach `object`: active, on a shown canvas, and no group above
// lets touches through.
bool IsTouchable(const GameObject& object);

}  // namespace pinehunt

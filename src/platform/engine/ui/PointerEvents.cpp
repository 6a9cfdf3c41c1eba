#include "platform/engine/ui/PointerEvents.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace pinehunt {

namespace {

// The position of the first component implementing `Handler` (the remembered lookup's
// answer), or the end. Found by address: the component's whole object is where the
// handler's is, so no cross cast (a full type search each) is needed for the components
// before it.
template <typename Handler>
size_t FirstHandler(const GameObject& object) {
    const auto& components = object.components();
    const Handler* first = object.GetComponent<Handler>();
    if (first == nullptr) return components.size();
    const void* whole = dynamic_cast<const void*>(first);
    for (size_t i = 0; i < components.size(); ++i) {
        if (dynamic_cast<const void*>(components[i].get()) == whole) return i;
    }
    return components.size();
}

template <typename Handler>
bool HasHandler(const GameObject& object) {
    const auto& components = object.components();
    const size_t first = FirstHandler<Handler>(object);
    if (first == components.size()) return false;
    if (components[first]->isActiveAndEnabled()) return true;
    for (size_t i = first + 1; i < components.size(); ++i) {
        const Component* c = components[i].get();
        if (dynamic_cast<const Handler*>(c) != nullptr && c->isActiveAndEnabled()) return true;
    }
    return false;
}

// The live handlers of an object as they stand when an event begins. Most objects have one
// or two, which are kept in place; a gesture every frame then costs no allocation.
class HandlerList {
  public:
    void Add(Component* c) {
        if (count_ < kInPlace) {
            inPlace_[count_++] = c;
        } else {
            more_.emplace_back(c);
        }
    }
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (size_t i = 0; i < count_; ++i)
            visit(inPlace_[i]);
        for (const Ref<Component>& ref : more_)
            visit(ref);
    }

  private:
    static constexpr size_t kInPlace = 4;
    Ref<Component> inPlace_[kInPlace];
    size_t count_ = 0;
    std::vector<Ref<Component>> more_;
};

template <typename Handler>
void CollectHandlers(const GameObject& object, HandlerList& out) {
    const auto& components = object.components();
    const size_t first = FirstHandler<Handler>(object);
    if (first == components.size()) return;
    if (components[first]->isActiveAndEnabled()) out.Add(components[first].get());
    for (size_t i = first + 1; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (dynamic_cast<Handler*>(c) != nullptr && c->isActiveAndEnabled()) out.Add(c);
    }
}

// The nearest object from `from` upwards with a live handler of the kind.
template <typename Handler>
GameObject* NearestHandlerObject(GameObject& from) {
    for (Transform* t = &from.transform(); t != nullptr; t = t->parent()) {
        if (HasHandler<Handler>(t->gameObject())) return &t->gameObject();
    }
    return nullptr;
}

// Calls every live handler of the kind on `object`; each is checked again just before its
// call, since an earlier handler may disable it.
template <typename Handler, typename Call>
void Deliver(GameObject* object, Call call) {
    if (object == nullptr) return;
    HandlerList handlers;
    CollectHandlers<Handler>(*object, handlers);
    handlers.ForEach([&](const Ref<Component>& ref) {
        Component* c = ref.get();
        if (c == nullptr || !c->isActiveAndEnabled()) return;
        call(*dynamic_cast<Handler*>(c));
    });
}

}  // namespace

bool IsTouchable(const GameObject& object) {
    return object.activeInHierarchy() && Canvas::IsShown(object) &&
           CanvasGroup::ReceivesTouches(object);
}

PointerGesture::PointerGesture(GameObject& target, Vector2 position, int pointerId,
                               float dragThreshold)
    : dragThreshold_(dragThreshold) {
    if (!IsTouchable(target)) return;
    touched_ = true;
    pressed_ = true;
    target_ = &target;
    event_.pointerId = pointerId;
    event_.position = position;
    event_.pressPosition = position;
    dragTarget_ = NearestHandlerObject<DragHandler>(target);
    Deliver<PointerDownHandler>(NearestHandlerObject<PointerDownHandler>(target),
                                [&](PointerDownHandler& h) { h.OnPointerDown(event_); });
}

PointerGesture::~PointerGesture() {
    if (pressed_) Release();
}

void PointerGesture::MoveTo(Vector2 position) {
    if (!pressed_) return;
    event_.delta = position - event_.position;
    event_.position = position;
    GameObject* drag = dragTarget_.get();
    if (drag == nullptr) return;
    if (!event_.dragging) {
        if (glm::length(position - event_.pressPosition) < dragThreshold_) return;
        event_.dragging = true;
        Deliver<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(event_); });
    }
    Deliver<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(event_); });
}

void PointerGesture::Release() {
    if (!pressed_) return;
    pressed_ = false;
    event_.delta = {0, 0};
    GameObject* target = target_.get();
    if (target != nullptr) {
        Deliver<PointerUpHandler>(NearestHandlerObject<PointerUpHandler>(*target),
                                  [&](PointerUpHandler& h) { h.OnPointerUp(event_); });
    }
    if (event_.dragging) {
        if (GameObject* drag = dragTarget_.get()) {
            Deliver<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(event_); });
        }
        event_.dragging = false;
    } else if (target != nullptr && IsTouchable(*target)) {
        Deliver<PointerClickHandler>(NearestHandlerObject<PointerClickHandler>(*target),
                                     [&](PointerClickHandler& h) { h.OnPointerClick(event_); });
    }
}

}  // namespace pinehunt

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

// The live handlers of an object as they stand when an event begins, each with its handler
// interface found once (a cross cast, which compares type names, is not repeated at the
// call). Most objects have one or two, which are kept in place; a gesture every frame then
// costs no allocation.
template <typename Handler>
class HandlerList {
  public:
    void Add(Component* c, Handler* h) {
        if (count_ < kInPlace) {
            inPlace_[count_++] = Entry{c, h};
        } else {
            more_.push_back(Entry{c, h});
        }
    }
    // Visits the handlers whose component still lives.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (size_t i = 0; i < count_; ++i)
            Visit1(inPlace_[i], visit);
        for (const Entry& e : more_)
            Visit1(e, visit);
    }

  private:
    struct Entry {
        Ref<Component> component;
        Handler* handler = nullptr;
    };
    template <typename Visit>
    static void Visit1(const Entry& e, Visit& visit) {
        if (Component* c = e.component.get()) visit(*c, *e.handler);
    }
    static constexpr size_t kInPlace = 4;
    Entry inPlace_[kInPlace];
    size_t count_ = 0;
    std::vector<Entry> more_;
};

template <typename Handler>
void CollectHandlers(const GameObject& object, HandlerList<Handler>& out) {
    const auto& components = object.components();
    const size_t first = FirstHandler<Handler>(object);
    if (first == components.size()) return;
    if (components[first]->isActiveAndEnabled()) {
        out.Add(components[first].get(), object.GetComponent<Handler>());
    }
    for (size_t i = first + 1; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (auto* h = dynamic_cast<Handler*>(c); h != nullptr && c->isActiveAndEnabled()) {
            out.Add(c, h);
        }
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
    HandlerList<Handler> handlers;
    CollectHandlers<Handler>(*object, handlers);
    handlers.ForEach([&](Component& c, Handler& h) {
        if (c.isActiveAndEnabled()) call(h);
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

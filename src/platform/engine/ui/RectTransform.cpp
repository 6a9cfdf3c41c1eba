/*
 * Computes an element's size and placement on demand from its anchors, pivot and size delta; no
 * result is cached. size() climbs the chain of parent rectangles until it reaches a root, and
 * rect() and AnchorReference() build on it. The setters for anchors, pivot and size delta go
 * through KeepingAnchoredPosition(), which rewrites the transform's local position.
 */
#include "platform/engine/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/media/Screen.h"
#include "platform/engine/ui/Canvas.h"

namespace pinehunt {

RectTransform* RectTransform::parentRect() const {
    Transform* parent = transform().parent();
    return parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    if (RectTransform* parent = parentRect()) return parent->size();
    return {0, 0};
}

Vector2 RectTransform::size() const {
    if (parentRect() == nullptr) {
        if (const Canvas* canvas = GetComponent<Canvas>()) {
            // A scale factor of zero or less counts as 1, so the division cannot give an infinite
            // or negative size.
            const float scale = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1.0f;
            const ScreenSettings& screen = gameObject().world().device().Service<ScreenSettings>();
            return Vector2(screen.width, screen.height) / scale;
        }
        return sizeDelta_;
    }
    // With a parent 400 wide, anchors 0.25 and 0.75 and a delta of 20, the width is 400 × 0.5 + 20
    // = 220.
    return ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return Rect{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* parent = parentRect();
    if (parent == nullptr) return {0, 0};
    const Rect p = parent->rect();
    // The pivot picks the point within the anchor span: anchors 0 and 1 with pivot 0.5 give 0.5,
    // the middle of the parent.
    const Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return Vector2(p.x, p.y) + Vector2(p.width, p.height) * anchor;
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 local = transform().localPosition();
    return Vector2(local.x, local.y) - AnchorReference();
}

void RectTransform::setAnchoredPosition(Vector2 position) {
    Vector3 local = transform().localPosition();
    const Vector2 placed = position + AnchorReference();
    local.x = placed.x;
    local.y = placed.y;
    transform().setLocalPosition(local);
}

template <typename Change>
void RectTransform::KeepingAnchoredPosition(Change change) {
    // Read this before change() runs, because AnchorReference() depends on the fields being
    // changed.
    const Vector2 kept = anchoredPosition();
    change();
    setAnchoredPosition(kept);
}

void RectTransform::setAnchorMin(Vector2 anchor) {
    KeepingAnchoredPosition([&] { anchorMin_ = anchor; });
}
void RectTransform::setAnchorMax(Vector2 anchor) {
    KeepingAnchoredPosition([&] { anchorMax_ = anchor; });
}
void RectTransform::setPivot(Vector2 pivot) {
    KeepingAnchoredPosition([&] { pivot_ = pivot; });
}
void RectTransform::setSizeDelta(Vector2 size) {
    KeepingAnchoredPosition([&] { sizeDelta_ = size; });
}

void RectTransform::SetSizeWithCurrentAnchors(Vector2 size) {
    // Solves size() for the delta: 300 wanted under a 400 wide parent with anchors 0 and 0.5
    // stores 100.
    setSizeDelta(size - ParentSize() * (anchorMax_ - anchorMin_));
}

Vector3 RectTransform::localScale() const {
    return transform().localScale();
}
void RectTransform::setLocalScale(Vector3 scale) {
    transform().setLocalScale(scale);
}

}  // namespace pinehunt

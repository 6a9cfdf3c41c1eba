#pragma once
// The placement of an interface element inside its parent's rectangle: anchors (fractions
// of the parent's size), pivot (fraction of its own size), the anchored position of the
// pivot relative to the anchors, and the size difference to the anchor span.
//
// The element's Transform stays the single source of its position: anchoredPosition is
// read from and written to transform().localPosition (x, y) relative to the anchor
// reference point, and the scale is the transform's local scale. Changing anchors, pivot
// or size keeps the anchored position (the transform moves with it). A parent's resize
// does not move its children's transforms; their anchored positions then read relative to
// the new reference point.
//
// Sizes: an element under another RectTransform spans parent size × (anchorMax −
// anchorMin) + sizeDelta; the root of a Canvas spans the screen divided by the canvas
// scale factor; any other root spans sizeDelta.

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

class RectTransform : public Component {
  public:
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 position);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vector2 anchor);
    void setAnchorMax(Vector2 anchor);
    void setPivot(Vector2 pivot);
    void setSizeDelta(Vector2 size);

    Vector3 localScale() const;
    void setLocalScale(Vector3 scale);

    // The element's rectangle in its own space: the pivot is at (0, 0).
    Rect rect() const;
    Vector2 size() const;
    // Makes the element this wide (x) and high (y) with its current anchors.
    void SetSizeWithCurrentAnchors(Vector2 size);

    // The RectTransform of the parent object, if it has one.
    RectTransform* parentRect() const;

  private:
    // The point in the parent's space where an anchored position of zero puts the pivot.
    Vector2 AnchorReference() const;
    Vector2 ParentSize() const;
    template <typename Change>
    void KeepingAnchoredPosition(Change change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace pinehunt

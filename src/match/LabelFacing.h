#pragma once
// Turns a label toward a point each frame (Transform::LookAt with the world's up), and
// skips the turn when it would write what the label already holds.
//
// The turn is a function of the label's world position, the point, and the world rotation
// of the label's parent (none when the label is a root). While all three are the same
// bits as at the last turn, and the label's local rotation is still the one that turn
// left, turning again would write the same local rotation: nothing would change. Anything
// else (the label, its parent or the point moved, something else turned the label) turns it
// as LookAt does. The rule reads values only, so it holds for whichever label is passed.
// Main loop only.

#include <optional>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

class Transform;

class LabelFacing {
  public:
    // The same effect as label.LookAt(point); returns whether the turn was worked out.
    bool Face(Transform& label, Vector3 point);

  private:
    struct Turn {
        Vector3 from;
        Vector3 point;
        bool hasParent;
        Quaternion parentRotation;
        Quaternion localRotation;
    };
    std::optional<Turn> last_;
};

}  // namespace pinehunt

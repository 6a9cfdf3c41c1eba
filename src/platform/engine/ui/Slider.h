#pragma once
// A value between minValue and maxValue. Every change of the value, from code or from the
// player, fires onValueChanged once with the new value; a write that leaves the value as
// it was (after clamping and rounding) fires nothing. With wholeNumbers the value is
// rounded to the nearest whole number, halves to even. Changing the range or wholeNumbers
// clamps or rounds the current value again, with the same rule for the event.

#include "platform/engine/Event.h"
#include "platform/engine/ui/Selectable.h"

namespace pinehunt {

class Slider : public Selectable {
  public:
    Event<float> onValueChanged;

    float value() const { return value_; }
    // A value that is not a number is refused, logged.
    void setValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float min);
    void setMaxValue(float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);

    // The player moves the handle to `value`; refused (false) when the slider cannot be
    // used.
    bool Slide(float value);

  private:
    void Set(float value, bool notify);
    float Constrain(float value) const;

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
};

}  // namespace pinehunt

/*
 * Keeps the slider's value within its limits. Writes end in Set(), which constrains, compares,
 * stores and then notifies; the range setters store the new limit first so that Set() already
 * works with it.
 */
#include "platform/engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/MathUtil.h"

namespace pinehunt {

float Slider::Constrain(float value) const {
    // The limits may be reversed, and std::clamp needs the lower one first.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    const float v = std::clamp(value, lo, hi);
    if (!wholeNumbers_) return v;
    const float firstWhole = std::ceil(lo);
    const float lastWhole = std::floor(hi);
    if (firstWhole > lastWhole) return v;  // no whole number in the range
    // Rounding can leave the range: with limits 0.5 and 2.4, a value of 0.5 rounds to 0 and is
    // brought back to 1.
    return std::clamp(std::nearbyint(v), firstWhole, lastWhole);
}

void Slider::Set(float value, bool notify) {
    // NaN equals nothing, so it would pass the comparison below and be stored.
    if (std::isnan(value)) {
        Log::Warning("Slider on '{}': value set to NaN; kept {}", name(), value_);
        return;
    }
    const float v = Constrain(value);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0;
    return Math::InverseLerp(min_, max_, value_);
}

void Slider::setNormalizedValue(float fraction) {
    setValue(min_ + (max_ - min_) * Math::Clamp01(fraction));
}

void Slider::setMinValue(float min) {
    if (min == min_) return;
    min_ = min;
    Set(value_, true);
}

void Slider::setMaxValue(float max) {
    if (max == max_) return;
    max_ = max;
    Set(value_, true);
}

void Slider::setWholeNumbers(bool whole) {
    if (whole == wholeNumbers_) return;
    wholeNumbers_ = whole;
    Set(value_, true);
}

bool Slider::Slide(float value) {
    if (!CanBeUsed()) return false;
    setValue(value);
    return true;
}

}  // namespace pinehunt

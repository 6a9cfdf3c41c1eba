/*
 * Keeps the option list, the chosen index and the caption in step: adding, clearing and changing
 * the value all end in RefreshShownValue, which copies the chosen option's text to shown_ and the
 * label.
 */
#include "platform/engine/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/ui/Text.h"

namespace pinehunt {

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        options_.push_back(Option{t, ""});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<Option>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
    // An empty list gives last = 0, so clamp's upper bound never falls below its lower one. With 3
    // options, index 7 becomes 2.
    const int last = std::max(0, static_cast<int>(options_.size()) - 1);
    const int v = std::clamp(index, 0, last);
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(v);
}

void Dropdown::RefreshShownValue() {
    // Code that edits options() directly can leave value_ past the end.
    const bool inList = value_ >= 0 && value_ < static_cast<int>(options_.size());
    shown_ = inList ? options_[static_cast<size_t>(value_)].text : std::string();
    if (Text* caption = captionText.get()) caption->text = shown_;
}

bool Dropdown::Choose(int index) {
    if (!CanBeUsed() || index < 0 || index >= static_cast<int>(options_.size())) return false;
    setValue(index);
    return true;
}

}  // namespace pinehunt

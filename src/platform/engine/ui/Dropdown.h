#pragma once
// A drop-down list of options. value is the index of the chosen option, kept within the
// list (0 when it is empty). A change of value fires onValueChanged once with the new
// index and refreshes the caption; a write of the current value fires nothing. After the
// options are edited directly, RefreshShownValue brings the caption up to date (an index
// outside the list shows an empty caption).

#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Selectable.h"

namespace pinehunt {

class Text;

class Dropdown : public Selectable {
  public:
    struct Option {
        std::string text;
        std::string image;  // sprite name; empty for none
    };

    Event<int> onValueChanged;
    // The label that shows the chosen option; optional.
    Ref<Text> captionText;

    std::vector<Option>& options() { return options_; }
    const std::vector<Option>& options() const { return options_; }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<Option>& options);
    // Empties the list; value goes to 0 without an event.
    void ClearOptions();

    int value() const { return value_; }
    void setValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }

    void RefreshShownValue();
    // What the caption shows.
    const std::string& shownText() const { return shown_; }

    // The player picks option `index`; refused (false) when the list cannot be used or
    // the index is outside the list.
    bool Choose(int index);

  private:
    void Set(int index, bool notify);

    std::vector<Option> options_;
    int value_ = 0;
    std::string shown_;
};

}  // namespace pinehunt

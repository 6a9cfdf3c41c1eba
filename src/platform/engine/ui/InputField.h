#pragma once
// A text entry. text holds what was entered; characterLimit (0: none) caps it in
// characters, never splitting one. A change of text, from code or typed, fires
// onValueChanged once per change (typing fires once per accepted character); Submit ends
// editing and fires onEndEdit with the text.
//
// contentType limits what the player may type (code may set any text): IntegerNumber takes
// digits and a leading minus, DecimalNumber also one point, Pin and Alphanumeric take
// digits (and for Alphanumeric ASCII letters). Password and Pin show each character as
// asteriskChar in displayText() and in the text label, so the clear text never reaches the
// screen.

#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Selectable.h"

namespace pinehunt {

class Text;

enum class InputContentType {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
};

class InputField : public Selectable {
  public:
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    // The label showing the entry, kept equal to displayText(); optional.
    Ref<Text> textComponent;
    // Shown (active) while the entry is empty; optional.
    Ref<GameObject> placeholder;
    InputContentType contentType = InputContentType::Standard;
    char asteriskChar = '*';
    bool readOnly = false;

    const std::string& text() const { return text_; }
    void setText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }

    int characterLimit() const { return characterLimit_; }
    // Negative counts as none (0); the current text is cut to the new limit.
    void setCharacterLimit(int limit);

    // What the screen shows: the text, or one asteriskChar per character when masked.
    std::string displayText() const;
    bool masked() const;
    // Brings textComponent and placeholder up to date (done on every change of text).
    void RefreshLabel();

    bool isFocused() const { return focused_; }
    // The player taps into the field; refused (false) when it cannot be used.
    bool Focus();
    // The player types `characters` (focusing the field first); characters the content
    // type refuses, and those beyond the limit, are dropped. False when the field cannot
    // be used or is read-only.
    bool Type(std::string_view characters);
    // The player finishes editing: onEndEdit fires with the text. False when not focused.
    bool Submit();

  private:
    void Set(std::string_view text, bool notify);
    bool Accepts(std::string_view character) const;

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
};

}  // namespace pinehunt

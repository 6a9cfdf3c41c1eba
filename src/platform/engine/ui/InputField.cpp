/*
 * Holds the entered text and passes every change, typed or set by code, through Set, which cuts it
 * to the limit, updates the label and placeholder, and then notifies. Type filters the player's
 * characters one at a time before handing them to Set, and Submit ends the editing that Focus
 * began.
 */
#include "platform/engine/ui/InputField.h"

#include <cctype>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Utf8.h"

namespace pinehunt {

bool InputField::masked() const {
    return contentType == InputContentType::Password || contentType == InputContentType::Pin;
}

std::string InputField::displayText() const {
    if (!masked()) return text_;
    return std::string(utf8::Count(text_), asteriskChar);
}

void InputField::RefreshLabel() {
    if (Text* label = textComponent.get()) label->text = displayText();
    if (GameObject* hint = placeholder.get()) hint->SetActive(text_.empty());
}

void InputField::Set(std::string_view text, bool notify) {
    std::string limited = characterLimit_ > 0
                              ? utf8::Truncate(text, static_cast<size_t>(characterLimit_))
                              : std::string(text);
    // Compared after the cut: with a limit of 3, setting "abcd" over "abc" changes nothing and
    // fires nothing.
    if (limited == text_) return;
    text_ = std::move(limited);
    RefreshLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Passing text_ to its own setter works because Set builds a separate string before assigning.
    Set(text_, true);
}

bool InputField::Accepts(std::string_view c) const {
    const bool ascii = c.size() == 1;
    // Needs a non-empty c; a character of several bytes is not ascii and so never counts as a
    // digit.
    const char ch = c[0];
    const bool digit = ascii && ch >= '0' && ch <= '9';
    switch (contentType) {
        case InputContentType::IntegerNumber:
            // Type only appends, so an empty text means the minus would come first.
            return digit || (ch == '-' && text_.empty());
        case InputContentType::DecimalNumber:
            return digit || (ch == '-' && text_.empty()) ||
                   (ch == '.' && text_.find('.') == std::string::npos);
        case InputContentType::Pin:
            return digit;
        case InputContentType::Alphanumeric:
            return ascii && std::isalnum(static_cast<unsigned char>(ch)) != 0;
        default:
            return true;
    }
}

bool InputField::Focus() {
    if (!CanBeUsed()) return false;
    focused_ = true;
    return true;
}

bool InputField::Type(std::string_view characters) {
    if (readOnly || !Focus()) return false;
    for (std::string_view c : utf8::Chars(characters)) {
        // Checked on each round, since a listener called by Set may have changed the text or the
        // limit.
        if (characterLimit_ > 0 && utf8::Count(text_) >= static_cast<size_t>(characterLimit_))
            break;
        if (!Accepts(c)) continue;
        std::string next = text_;
        next.append(c);
        Set(next, true);
    }
    return true;
}

bool InputField::Submit() {
    if (!focused_) return false;
    // Cleared before the event, so a listener calling Submit again gets false instead of a second
    // onEndEdit.
    focused_ = false;
    onEndEdit.Invoke(text_);
    return true;
}

}  // namespace pinehunt

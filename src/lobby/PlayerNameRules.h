#pragma once
// What a player name may be before it is stored, becomes the service nickname and reaches
// every phone's labels. A typed name loses its line breaks and control characters and the
// blanks around it; a name holding a markup character ('<' or '>', which labels read as
// rich text) is refused, and so is one that is empty after that; the rest is cut to the
// name field's limit in characters (never splitting one). Names that come from other phones
// are made safe the same way before they are shown, with the markup characters removed
// rather than the name refused.
//
// Pure functions; any thread.

#include <cstddef>
#include <string>
#include <string_view>

#include "lobby/SafeText.h"

namespace pinehunt::PlayerNameRules {

// The name field's limit when the content sets none.
inline constexpr size_t kDefaultLimit = SafeText::kNameChars;

enum class Verdict { Accepted, Empty, Markup };

struct Result {
    Verdict verdict = Verdict::Empty;
    std::string name;  // the cleaned name when accepted
    bool accepted() const { return verdict == Verdict::Accepted; }
};

// Line breaks, control characters (C0, DEL, C1) and the line and paragraph separators
// removed; blanks trimmed at both ends.
std::string WithoutControls(std::string_view text);
// Whether the text holds a character labels would read as markup.
bool HasMarkup(std::string_view text);
// A typed name: cleaned, checked and capped at `limit` characters (0: kDefaultLimit).
Result CleanTyped(std::string_view typed, size_t limit = kDefaultLimit);
// Another phone's name, for a label: cleaned (also of bidirectional formatting characters
// and bytes that are not UTF-8, as SafeText::CleanLine), markup characters removed,
// capped; `fallback` when nothing is left. Every label that shows a name from another
// phone, in the menu or the match, shows it through this.
std::string ForDisplay(std::string_view name, size_t limit = kDefaultLimit,
                       std::string_view fallback = "Guest");

}  // namespace pinehunt::PlayerNameRules

#pragma once
// Texts that come from other phones or from the player (chat lines, nicknames, room names)
// made fit for a label: one line of printable characters, trimmed, at most a number of
// characters (never splitting one).
//
// CleanLine removes control characters (C0 but for tab, carriage return and line feed,
// which become a space; DEL; C1), the line and paragraph separators, the bidirectional
// formatting characters (which could make a line read backwards) and bytes that are not
// UTF-8; then it trims spaces at both ends and cuts to `maxChars` characters.
//
// Markup: labels may read "<...>" as rich-text tags. Where such a text is shown the label
// is a plain-text one (the chat's), or the text is refused when HasMarkup (room names).

#include <cstddef>
#include <string>
#include <string_view>

namespace pinehunt::SafeText {

inline constexpr size_t kNameChars = 20;
inline constexpr size_t kChatLineChars = 120;
inline constexpr size_t kRoomNameChars = 32;

std::string CleanLine(std::string_view raw, size_t maxChars);
// CleanLine(raw, kNameChars).
std::string Name(std::string_view raw);
// The characters labels read as the start or end of a rich-text tag.
bool HasMarkup(std::string_view text);

}  // namespace pinehunt::SafeText

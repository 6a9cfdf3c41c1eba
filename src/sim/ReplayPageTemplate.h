#pragma once
// The replay page's HTML, style and script, with the placeholders @TITLE@, @MAP@ and
// @REPLAY@ that ReplayPageHtml fills.

#include <string_view>

namespace pinehunt {

extern const std::string_view kReplayPageTemplate;

}  // namespace pinehunt

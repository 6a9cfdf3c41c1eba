/*
 * Draws anew on every enabling and keeps no record of the last pick, so the same hint can come up
 * twice running.
 */
#include "menu/LoadingHints.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

void LoadingHints::OnEnable() {
    ShowHint();
}

void LoadingHints::ShowHint() {
    Text* text = hintText.get();
    if (text == nullptr) return;
    if (hints.empty()) {
        Log::Warning("loading hints: no hint to show");
        text->text = Prefix;
        return;
    }
    // The upper bound is excluded: with 3 hints, pick is 0, 1 or 2.
    const int pick = RandomRange::Range(0, static_cast<int>(hints.size()));
    text->text = Prefix + hints[static_cast<size_t>(pick)];
}

}  // namespace pinehunt

#pragma once
// The replay of a recorded match as one self-contained HTML page: the data, the script and
// the style inline, nothing fetched. It shows a top-down map of the forest (terrain shaded
// from its heights, trees, rocks, houses, the monsters' regions, the safe zones), every
// track, markers for the events with their time and who, a timeline with play, pause and
// speed, a legend, and each phone's coins over time.
//
// The page draws on canvases: the map and the full tracks are drawn once, each frame only
// the positions and markers of the moment, so a long match with many phones stays smooth.
// For scripts and tests it exposes `window.replay` (setTime, state).

#include <string>

#include "sim/MatchRecorder.h"

namespace pinehunt {

class ForestMap;

// The map as compact JSON (lengths in decimetres): terrain heights and scenery.
std::string ForestMapJson(const ForestMap& map);
// The page; `title` heads it (HTML-escaped here). Hunters' names are shown through the
// match's rule for names from other phones (PlayerNameRules::ForDisplay); the page's
// script puts every text of the data in as text, never as markup.
std::string ReplayPageHtml(const MatchRecording& recording, const ForestMap& map,
                           const std::string& title);
// Text made safe inside an HTML element or a quoted attribute.
std::string EscapeHtml(const std::string& text);
// JSON made safe inside a <script> element (no "</" can close it early).
std::string JsonForScript(const std::string& json);

}  // namespace pinehunt

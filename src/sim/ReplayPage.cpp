#include "sim/ReplayPage.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "content/ForestMap.h"
#include "lobby/PlayerNameRules.h"
#include "sim/ReplayPageTemplate.h"

namespace pinehunt {

namespace {

int32_t Dm(float metres) {
    return static_cast<int32_t>(std::lround(metres * 10.0f));
}

nlohmann::ordered_json Volume(const MapVolume& v, const std::string& name) {
    return {name, Dm(v.center.x), Dm(v.center.z), Dm(v.size.x), Dm(v.size.z)};
}

// Fills the template's "@KEY@" placeholders in one pass, so a value that happens to hold
// "@...@" is never filled again; an unknown key stops the program (a template fault).
std::string Substitute(std::string_view page,
                       const std::vector<std::pair<std::string_view, std::string>>& values) {
    std::string out;
    out.reserve(page.size() + 1024);
    size_t at = 0;
    while (at < page.size()) {
        const size_t open = page.find('@', at);
        if (open == std::string_view::npos) break;
        const size_t close = page.find('@', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view key = page.substr(open + 1, close - open - 1);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const auto& kv) { return kv.first == key; });
        out.append(page.substr(at, open - at));
        if (value == values.end()) {
            // Not a placeholder (an "@" of the script): keep it and go on after it.
            out += '@';
            at = open + 1;
            continue;
        }
        out += value->second;
        at = close + 1;
    }
    out.append(page.substr(std::min(at, page.size())));
    return out;
}

}  // namespace

std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string JsonForScript(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        // "<" only appears inside JSON strings, where "\u003c" means the same.
        if (json[i] == '<') {
            out += "\\u003c";
        } else {
            out += json[i];
        }
    }
    return out;
}

std::string ForestMapJson(const ForestMap& map) {
    using Json = nlohmann::ordered_json;
    Json j;
    const HeightGrid& t = *map.terrain();
    Json heights = Json::array();
    for (float h : t.heights)
        heights.push_back(Dm(h));
    j["terrain"] = {{"originX", Dm(t.originX)}, {"originZ", Dm(t.originZ)},
                    {"spacing", Dm(t.spacing)}, {"columns", t.columns},
                    {"rows", t.rows},           {"heights", std::move(heights)}};
    Json& trees = j["trees"] = Json::array();
    for (const MapTree& tree : map.trees())
        trees.push_back({Dm(tree.base.x), Dm(tree.base.z), Dm(tree.radius)});
    Json& rocks = j["rocks"] = Json::array();
    for (const MapRock& rock : map.rocks())
        rocks.push_back({Dm(rock.base.x), Dm(rock.base.z), Dm(rock.radius)});
    Json& houses = j["houses"] = Json::array();
    for (const MapHouse& house : map.houses()) {
        houses.push_back({house.name, Dm(house.base.x), Dm(house.base.z), house.yaw,
                          Dm(house.width), Dm(house.depth)});
    }
    Json& regions = j["regions"] = Json::array();
    for (const MonsterRegion& region : map.monsterRegions())
        regions.push_back(Volume(region.volume, region.MonsterName));
    Json& safe = j["safeZones"] = Json::array();
    for (const MapVolume& zone : map.safeZones())
        safe.push_back(Volume(zone, zone.name));
    return j.dump();
}

std::string ReplayPageHtml(const MatchRecording& recording, const ForestMap& map,
                           const std::string& title) {
    // A hunter's name is whatever its phone chose: the page shows it as the match does
    // (one line, no control, direction or markup characters, capped), and the script puts
    // every text in as text.
    MatchRecording shown = recording;
    for (ReplayTrack& track : shown.tracks) {
        if (track.kind == "hunter") track.label = PlayerNameRules::ForDisplay(track.label);
    }
    return Substitute(kReplayPageTemplate, {{"TITLE", EscapeHtml(title)},
                                            {"MAP", JsonForScript(ForestMapJson(map))},
                                            {"REPLAY", JsonForScript(shown.ToJson())}});
}

}  // namespace pinehunt

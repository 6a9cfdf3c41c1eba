/*
 * Turns JSON text into carrying limits and copies them onto a match manager. Parsing hands
 * failures back in the result, while the shared loader makes an unreadable file or a parse error
 * fatal, so applying the limits has no error path. The limits last for the whole process, but the
 * highlight camera is created anew by each apply call.
 */
#include "content/FieldItemContent.h"

#include <fmt/format.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "match/GameManager.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/media/Camera.h"

namespace pinehunt {

namespace {

using JsonFields::ObjectReader;
using json = nlohmann::json;

constexpr int32_t kMaxCarried = 999;

FieldItemLimits Read(const json& root) {
    ObjectReader r(root, "");
    FieldItemLimits l;
    l.maxHealthkit = r.Int("maxHealthkit", 0, kMaxCarried);
    l.maxTraps = r.Int("maxTraps", 0, kMaxCarried);
    l.maxBait = r.Int("maxBait", 0, kMaxCarried);
    l.maxHungerItem = r.Int("maxHungerItem", 0, kMaxCarried);
    l.maxThirstItem = r.Int("maxThirstItem", 0, kMaxCarried);
    r.Finish();
    return l;
}

}  // namespace

FieldItemLimitsResult ParseFieldItemLimits(std::string_view text, std::string_view source) {
    FieldItemLimitsResult result;
    try {
        result.limits = Read(json::parse(text));
    } catch (const json::parse_error& e) {
        // Must stay ahead of the std::exception handler, which is its base class and would catch
        // syntax errors first. After either handler `limits` is still empty, which is how callers
        // detect failure.
        result.error = fmt::format("{}: not valid JSON: {}", source, e.what());
    } catch (const std::exception& e) {
        result.error = fmt::format("{}: {}", source, e.what());
    }
    return result;
}

const FieldItemLimits& SharedFieldItemLimits() {
    static std::once_flag once;
    static FieldItemLimits shared;
    // Threads arriving during the first load wait here until `shared` is filled, so the returned
    // reference never shows half-read limits.
    std::call_once(once, [] {
        const auto file = ContentPaths::DataFile("fielditems.json");
        const std::optional<std::string> text = ContentPaths::ReadText(file);
        if (!text) Fatal(ContentPaths::CannotRead(file));
        FieldItemLimitsResult result = ParseFieldItemLimits(*text, file.string());
        if (!result.limits) Fatal(result.error);
        shared = *result.limits;
    });
    return shared;
}

void ApplyFieldItemContent(GameManager& manager, World& world) {
    const FieldItemLimits& l = SharedFieldItemLimits();
    manager.maxHealthkit = l.maxHealthkit;
    manager.maxTraps = l.maxTraps;
    manager.maxBait = l.maxBait;
    manager.maxHungerItem = l.maxHungerItem;
    manager.maxThirstItem = l.maxThirstItem;
    // A second call for the same manager would add another camera child and repoint
    // HeighlightCamera to it.
    GameObject& highlight = world.Create("HeighlightCamera");
    highlight.transform().SetParent(&manager.transform(), false);
    manager.HeighlightCamera = highlight.AddComponent<Camera>();
    highlight.SetActive(false);
}

}  // namespace pinehunt

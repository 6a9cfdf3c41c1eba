#pragma once
// The carrying limits of the field items (data/fielditems.json), read once per process and
// checked field by field; the match scene gives them to its match manager.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pinehunt {

class GameManager;
class World;

struct FieldItemLimits {
    int32_t maxHealthkit = 0;
    int32_t maxTraps = 0;
    int32_t maxBait = 0;
    int32_t maxHungerItem = 0;
    int32_t maxThirstItem = 0;
};

// The limits from `text`, or the error naming `source` and the field.
struct FieldItemLimitsResult {
    std::optional<FieldItemLimits> limits;
    std::string error;
};
FieldItemLimitsResult ParseFieldItemLimits(std::string_view text, std::string_view source);

// data/fielditems.json, loaded on first use; a content error stops the program.
const FieldItemLimits& SharedFieldItemLimits();

// The limits, and the scene's highlight camera (off until the goggles are on).
void ApplyFieldItemContent(GameManager& manager, World& world);

}  // namespace pinehunt

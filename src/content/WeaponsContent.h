#pragma once
// The hunter's weapons and their slots, read from data/weapons.json: the set's room
// (`maxWeapons`) and, in slot order, one weapon per slot (slot 0 is empty hands; slot 10
// holds the grenades). Every client lists the same slots, so a drop or a purchase named by
// slot means the same weapon everywhere.
//
// Shared(): parsed once per process (std::call_once) on first use and then only read; a
// missing or broken file stops the program with a message naming the file and the field.
// Parse() returns the message instead, for tests and tools.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kits/player/WeaponDefinition.h"

namespace pinehunt {

class WeaponSet;

struct WeaponsContent {
    int maxWeapons = 2;
    std::vector<WeaponDefinition> slots;

    static constexpr int kGrenadeSlot = 10;

    // The slots' drop templates (droppable weapons), without repeats, in slot order.
    std::vector<std::string> DropTemplates() const;
    // Adds every slot, in order, to an empty weapon set and sets its room.
    void Fill(WeaponSet& weapons) const;

    static std::shared_ptr<const WeaponsContent> Shared();
    static std::filesystem::path DefaultPath();
};

struct WeaponsContentLoad {
    std::shared_ptr<const WeaponsContent> content;
    std::string error;  // "<source>: <path>: expected <what>, found <what>" when refused
    explicit operator bool() const { return content != nullptr; }
};

WeaponsContentLoad ParseWeaponsContent(std::string_view json,
                                       std::string_view source = "weapons.json");
WeaponsContentLoad LoadWeaponsContent(const std::filesystem::path& path);

}  // namespace pinehunt

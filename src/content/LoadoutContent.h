#pragma once
// The loadout content: data/characters.json (the character tab's entries),
// data/menuweapons.json (the weapon tab's entries with their camouflage offers and model
// renderers, and the trial offer's weapons) and data/camouflages.json (the camouflage
// table: material and picture identifiers by camouflage number).
//
// Every member is required and checked (type, range, numbers that must be list
// positions, references between the files); unknown members and repeated keys are
// refused. A refusal names the file and the field path ("weapons[3].CamoSetting[1].camoIndex:
// ..."). SharedLoadoutContent() reads the files once per process and stops the program on
// an error; the Parse functions return the message instead, for tests and tools.
//
// BuildLoadoutPanels creates the selection panel of the "Menu" scene with its tabs, preview
// models, camouflage strip and trial offer, wired as the menu's buttons call them.
// DressWeaponSet gives a hunter's weapon set its camouflage appliers, so the match can
// dress each weapon (see menu/MatchWeaponCamo.h).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "menu/LoadoutData.h"

namespace pinehunt {

class World;
class WeaponSet;
class WeaponCamoApply;
class WeaponCamoApplyInfo;
class GameObject;
class CustomSelectionManager;
class CharacterManager;
class WeaponManager;
class CamoManager;
class TestingWeapon;
class WeaponModelSelector;

struct LoadoutContentLoad {
    std::shared_ptr<const LoadoutData> content;
    std::string error;
    explicit operator bool() const { return content != nullptr; }
};

struct LoadoutSources {
    std::string_view characters;
    std::string_view weapons;
    std::string_view camouflages;
};

LoadoutContentLoad ParseLoadoutContent(const LoadoutSources& text,
                                       const LoadoutSources& names = {"characters.json",
                                                                      "menuweapons.json",
                                                                      "camouflages.json"});
// Reads the three files from `dataDir`.
LoadoutContentLoad LoadLoadoutContent(const std::filesystem::path& dataDir);
const LoadoutData& SharedLoadoutContent();

struct LoadoutPanels {
    CustomSelectionManager* panel = nullptr;
    CharacterManager* characters = nullptr;
    WeaponManager* weapons = nullptr;
    CamoManager* camos = nullptr;
    TestingWeapon* trial = nullptr;
    WeaponModelSelector* guns = nullptr;
};
// The panel's components, valid while the scene that holds them lives.
LoadoutPanels BuildLoadoutPanels(World& world, const LoadoutData& content);

// Adds to every weapon of `weapons` whose slot a menu weapon names a renderer and a
// camouflage applier (its menu number), and to the set one WeaponCamoApply with the
// camouflage table; `localPlayer` marks the local hunter's set (its table dresses drops).
WeaponCamoApply& DressWeaponSet(WeaponSet& weapons, const LoadoutData& content, bool localPlayer);

// Gives a dropped weapon of match slot `slot` a model (child "Model") with the menu weapon's
// renderers and a camouflage applier info without an applier of its own: it is painted with
// the local hunter's table (ApplyCamoWeaponOnItemDrop). Null when no menu weapon is that slot.
WeaponCamoApplyInfo* DressDroppedWeapon(GameObject& drop, const LoadoutData& content, int slot);

}  // namespace pinehunt

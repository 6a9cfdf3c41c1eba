#pragma once
// What the content says about the loadout: the characters and menu weapons of the selection
// panel (with every weapon's camouflage offers and the renderers of its model), the
// camouflage table, and the trial offer's weapons. Plain, immutable data read from data/
// (see content/LoadoutContent.h), shared read-only by every device.
//
// Numbers are positions: character n is characters[n], menu weapon n is weapons[n],
// camouflage c is camouflages[c] (camouflage 0 is every weapon's own look). The loader
// refuses lists that break this.

#include <cstdint>
#include <string>
#include <vector>

namespace pinehunt {

// One camouflage offered for one weapon; the first of a weapon is its default.
struct camoSetting {
    int32_t camoIndex = 0;
    int32_t camoPrice = 0;        // 0 or less: free
    bool ExternalUnlock = false;  // cannot be bought; a quest reward unlocks it
    std::string UnlockDescription;
};

// One renderer of a weapon model: which material slots wear the camouflage and their
// default materials (by material identifier). With no listed slot, the renderer gets a
// two-slot list: the camouflage (or defualtMaterial[0]) and the mesh effect.
struct WeaponRendererInfo {
    std::string name;           // the renderer's object, under the model
    int32_t materialSlots = 1;  // slots the renderer has
    std::vector<int32_t> materialIndexs;
    std::vector<std::string> defualtMaterial;  // one per listed slot; at least one
};

// The look a camouflage gives a model beyond its material: an overlay material and a
// particle object, either may be empty.
struct WeaponEffectData {
    int32_t camoIndex = 0;
    std::string meshEffect;  // material identifier
    std::string particle;    // particle object name
};

struct WeaponModelData {
    std::string name;  // the model object
    std::vector<WeaponRendererInfo> renderers;
    std::vector<WeaponEffectData> meshEffects;  // empty: the model has no mesh effect
};

struct CharacterData {
    int32_t characterIndex = 0;
    bool unlockedByDefault = false;
    bool unlockedByReward = false;
    int32_t coinPrice = -1;  // -1: not sold for coins
    std::string modelName;   // the preview model object ("model" in the file)
    // Not unlocked by default, no coin price and no reward unlock: owned from the start.
    bool OwnedFromStart() const {
        return unlockedByDefault || (coinPrice == -1 && !unlockedByReward);
    }
};

struct MenuWeaponData {
    std::string name;
    int32_t weaponType = 0;  // 0 pistol, 1 rifle
    bool unlockedByDefault = false;
    bool unlockedByReward = false;
    int32_t weaponIndex = 0;
    int32_t weaponIndexInInventory = 1;  // match slot
    int32_t accuracy = 0;
    int32_t range = 0;
    int32_t damage = 0;
    int32_t coinPrice = -1;
    std::vector<camoSetting> CamoSetting;  // at least one
    WeaponModelData model;
    bool OwnedFromStart() const {
        return unlockedByDefault || (coinPrice == -1 && !unlockedByReward);
    }
};

struct CamouflageData {
    int32_t camoIndex = 0;
    std::string name;
    std::string material;  // empty only for camouflage 0
    std::string picture;
};

struct TrialWeaponData {
    std::string weaponName;
    std::string weaponSprite;
    int32_t weaponIndexMenu = 0;
    int32_t weaponIndexGameplay = 1;
    std::vector<int32_t> camoindexs;
    std::string weaponModle3d;  // the menu weapon model shown in the offer
};

struct LoadoutData {
    std::vector<CharacterData> characters;
    std::vector<MenuWeaponData> weapons;
    std::vector<CamouflageData> camouflages;
    std::vector<TrialWeaponData> trialWeapons;
    int32_t popupShowRatio = 2;

    // The menu weapon that a match slot carries, or -1.
    int MenuWeaponOfSlot(int slot) const {
        for (const MenuWeaponData& w : weapons) {
            if (w.weaponIndexInInventory == slot) return w.weaponIndex;
        }
        return -1;
    }
};

}  // namespace pinehunt

#pragma once
// The pickups of a match, from data/pickups.json, checked field by field:
//   itemPickups   one object template per entry ("MedKitItem", "AmmoItem", "HealthDrop",
//                 ...): a networked room object tagged "Usable" with a HealthPickup of the
//                 listed kinds, count, sounds and reticle; the field-item scatter, creature
//                 loot and a dead hunter's drop create them by name
//   weaponDrops   the sounds and reticle of every droppable weapon's drop template (named
//                 by weapons.json): a room object with a WeaponPickup of that weapon's number
//                 whose default ammunition is the weapon's start ammunition
//   ammoBox       the ammunition box (AmmoPickup) placed by the map
//   mapWeapons    weapons lying in the forest from the start: the master client creates
//                 their drop templates at these places (weapon numbers of droppable weapons)
//   mapAmmoBoxes  ammunition boxes every client places for itself (they are never removed)
//
// SharedPickupContent(): read once per process on first use, then only read; a missing or
// broken file stops the program naming the file and the field. ParsePickupContent returns
// the message instead.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/media/AudioClip.h"

namespace pinehunt {

class Device;
class UIManager;
class World;
struct WeaponsContent;

struct PickupLook {
    AudioClip pickupSound;
    AudioClip fullSound;
    std::string reticle;
};

struct ItemPickupTemplate {
    std::string name;
    bool HealKit = false, Trap = false, Goggle = false, Bait = false, Bullet = false,
         Geranade = false, Food = false, Drink = false;
    bool doRandom = true;
    int itemCount = 1;
    int ammoToAdd = 1;
    PickupLook look;
};

struct GroundPlace {
    float x = 0, z = 0, yaw = 0;
};

struct MapWeapon {
    int weaponNumber = 0;
    GroundPlace place;
};

struct PickupContent {
    std::vector<ItemPickupTemplate> items;
    PickupLook weaponDrops;
    PickupLook ammoBox;
    int ammoBoxAmmo = 30;
    std::vector<MapWeapon> mapWeapons;
    std::vector<GroundPlace> mapAmmoBoxes;

    const ItemPickupTemplate* Item(std::string_view name) const;
};

struct PickupContentLoad {
    std::shared_ptr<const PickupContent> content;
    std::string error;
    explicit operator bool() const { return content != nullptr; }
};

// `weapons` decides which weapon numbers a map weapon may name.
PickupContentLoad ParsePickupContent(std::string_view text, const WeaponsContent& weapons,
                                     std::string_view source = "pickups.json");
const PickupContent& SharedPickupContent();

// The item pickup templates and the weapon drop templates, on the device.
void RegisterPickupTemplates(Device& device);

// The match scene's pickups: the map's weapons (made by the master client when the match
// starts) and ammunition boxes, the HUD's ammunition counter on `hud.weaponAmmo`, and the
// painting of dropped weapons' camouflage (bound for the scene's lifetime).
void AddPickupsToMatch(World& world, UIManager& hud);

}  // namespace pinehunt

#pragma once
// The creatures of a match, read from data/creatures.json: one template per monster and
// animal (display name, title, kinds, health, speeds, detection, attacks, attack switch,
// loot, death events, animal type), the ranged abilities' effect templates, the placed
// trap "TrapToSpawn", and the population counts of the animal routine.
//
// Shared(): parsed once per process (std::call_once) on first use and then only read; a
// missing or broken file stops the program with a message naming the file and the field.
// Parse() returns the message instead, for tests and tools.
//
// Templates (RegisterCreatureTemplates, per device): each creature is a networked room
// object "<template>" tagged "Flesh" on its layer (Monsters or Animals) with a NetworkView,
// TransformSync, AnimatorSync, an Animator with every parameter the creatures need, a
// NavAgent, a capsule collider, an AudioSource, the CreatureAI and the BigfootHandler, and
// two children: "HealthBar" (with the health-bar Image, ObjectToDisableOnDeath[0]) and
// "QuestIndicator" (hidden, ObjectToDisableOnDeath[1]), and its events (CreatureEvents).
// Ability effects are local objects removed after their lifetime, each with a FrontAttack
// (its ground wave and crater when the ability has one); craters are local objects with a
// ParticleSystem and GroundDetection. The trap is a networked object with a trigger sphere,
// an AudioSource and PlacedTrap.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "creatures/BigfootHandler.h"
#include "platform/kits/creature/CreatureTypes.h"

namespace pinehunt {

class Device;
class ForestMap;
class GameObject;
class World;

// The scene-bound events of a creature: its AnimationEvent's events, each playing one sound
// (footfalls, roars: the clips raise them by index), and a "DeathEffect" child shown on
// every device when the creature enters its dead state, hidden `deathEffectSeconds` later by
// its DisableObject.
struct CreatureEvents {
    std::vector<std::string> animationSounds;
    float deathEffectSeconds = 2;
};

struct CreatureTemplate {
    std::string templateName;
    std::string AIName;
    std::string AITitle;
    bigFootType kind = bigFootType::Animal;
    BigfootHandler::BigfootType myType = BigfootHandler::BigfootType::Animal;
    int layer = 0;
    int32_t health = 100;
    float walkSpeed = 2, runSpeed = 5, stoppingDistance = 1.5f, wanderRadius = 15;
    float detectionRadius = 30;
    CreatureBehaviour behaviour = CreatureBehaviour::Aggressive;
    CreatureConfidence confidence = CreatureConfidence::Brave;
    CreatureWeaponType weaponType = CreatureWeaponType::Melee;
    float meleeAttackDistance = 2.5f, meleeTooCloseDistance = 0, meleeAttackInterval = 1.5f;
    float rangedAttackDistance = 20, rangedTooCloseDistance = 6, rangedAttackInterval = 3;
    int32_t meleeDamage = 10, rangedDamage = 10;
    std::vector<std::string> rangedAbilities;
    bool canChangeAttack = false;
    int32_t randomAttackChangeRatio = 2;
    int32_t animalIndex = -1;
    std::vector<std::string> loot;
    int32_t resourceItemsRation = 2;
    std::vector<BigfootHandler::DeathEvent> deathEvents;
    int32_t tutorialStep = 0;
    std::string deathSound;
    float radius = 0.5f, height = 2;
    CreatureEvents events;
};

// The ground wave of an ability's effect (its FrontAttack), with its craters.
struct GroundWaveTemplate {
    std::string crater;  // a crater template's name
    float speed = 15, drug = 1, spawnRate = 1, spawnDuration = 1, positionOffset = 0;
    bool changeScale = false;
    float startScale = 1;
};

struct AbilityEffectTemplate {
    std::string name;
    float lifetime = 1;
    std::optional<GroundWaveTemplate> groundWave;  // none: a wave without craters
};

// A crater a ground wave leaves: a local object with a particle effect of `duration`
// seconds (the wave removes it then), set onto the ground when created.
struct CraterTemplate {
    std::string name;
    float duration = 1;
};

struct TrapTemplate {
    std::string templateName = "TrapToSpawn";
    float radius = 1;
    std::string closingSound;
};

struct PopulationCounts {
    int32_t bearCount = 0;
    int32_t wolfCount = 0;
    int32_t dearCount = 0;
};

struct CreatureContent {
    std::vector<CreatureTemplate> creatures;
    std::vector<AbilityEffectTemplate> abilities;
    std::vector<CraterTemplate> craters;
    TrapTemplate trap;
    PopulationCounts population;

    const CreatureTemplate* Find(std::string_view templateName) const;

    static std::shared_ptr<const CreatureContent> Shared();
    static std::filesystem::path DefaultPath();
};

struct CreatureContentLoad {
    std::shared_ptr<const CreatureContent> content;
    std::string error;  // "<source>: <path>: expected <what>, found <what>" when refused
    explicit operator bool() const { return content != nullptr; }
};

CreatureContentLoad ParseCreatureContent(std::string_view json,
                                         std::string_view source = "creatures.json");
CreatureContentLoad LoadCreatureContent(const std::filesystem::path& path);

// Registers every creature, ability effect and the trap on `device` as templates.
void RegisterCreatureTemplates(Device& device, const CreatureContent& content);
// Builds one creature object as its template does (inside the caller's build).
GameObject& BuildCreature(World& world, const CreatureTemplate& creature);

// The population of the match scene on the match manager's object: an AIManager with one
// patrol route per route of the map (children "WayPoints/<name>") and the counts of
// `content`; and, when the object carries the match manager, its monster and animal spawn
// lists from the map. Call inside the scene's build, after the match manager is added.
void AddPopulation(GameObject& matchManagerObject, const ForestMap& map,
                   const CreatureContent& content);

}  // namespace pinehunt

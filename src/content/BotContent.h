#pragma once
// The bot hunters' templates, read from data/bots.json: per template its speeds, ranges,
// eye height, behaviour switches, shot times, gun, health and death presentation, sounds
// and loot. The template names are the ones the game-settings asset lists in FPSBots (and
// the tutorial's bot).
//
// Shared(): parsed once per process (std::call_once) on first use and then only read; a
// missing or broken file stops the program with a message naming the file and the field
// ("bots.json: bots[0].runSpeed: expected a number from 0 to 100, found \"fast\"").
// ParseBotContent() returns the
// message instead, for tests and tools. Unknown fields are refused, so a misspelt field
// does not silently keep its default.
//
// RegisterBotTemplates(device) registers one object template per bot template on the
// device. A bot object (a networked room object) carries: the "Flesh" tag on the Bots
// layer, a NetworkView with TransformSync and AnimatorSync, a capsule collider, a
// navigation agent, an Animator with "AnimState" and "Attack", the kit's SoldierHealth and
// SoldierWeaponFire, BotHealth (loot, quest marker), AIMultiplayerStats and the AI itself;
// its children are the live model ("Model", hidden by the body death) and the quest marker
// ("QuestMarker", hidden).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/media/AudioClip.h"

namespace pinehunt {

class AI;
class Device;
class GameObject;
class World;

struct BotTemplate {
    std::string name;
    // Movement and perception (the AI's own defaults where the file is silent).
    float runSpeed = 6;
    float walkSpeed = 1;
    float idleYaw = 0;
    float movingYaw = 0;
    float attackRange = 30;
    float shootRange = 15;
    float shootAngle = 3;
    float eyeHeight = 0.4f;
    float pickNextDestDist = 2.5f;
    int firstWaypoint = 1;
    // Behaviour switches.
    bool spawned = false;
    bool standWatch = false;
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    bool followPlayer = false;
    bool huntPlayer = false;
    bool cancelAttackTaunt = false;
    // Shot times.
    float delayShootTime = 0.35f;
    float shotDuration = 0.5f;
    // Sound settings.
    float vocalVol = 0.7f;
    float tauntVol = 0.7f;
    float alertVol = 0.7f;
    float footStepVol = 0.5f;
    float tauntDelay = 2;
    float tauntChance = 0.5f;
    float walkStepTime = 1;
    float runStepTime = 1;
    std::vector<AudioClip> tauntSnds;
    std::vector<AudioClip> alertSnds;
    std::vector<AudioClip> footSteps;
    AudioClip deathSound;
    AudioClip fireSound;
    // Gun.
    float damage = 10;
    float range = 100;
    float inaccuracy = 2;
    float muzzleHeight = 1.5f;
    // Health and death.
    float hitPoints = 100;
    int bodyParts = 1;
    std::string deadBodyTemplate;
    // Loot: room-object templates dropped at death.
    std::vector<std::string> loot;

    // Copies the values onto a bot.
    void ApplyTo(AI& bot) const;
};

struct BotContent {
    std::vector<BotTemplate> bots;
    const BotTemplate* Find(std::string_view name) const;

    static std::shared_ptr<const BotContent> Shared();
    static std::filesystem::path DefaultPath();
};

struct BotContentLoad {
    std::shared_ptr<const BotContent> content;
    std::string error;  // "<source>: <path>: expected <what>, found <what>" when refused
    explicit operator bool() const { return content != nullptr; }
};

BotContentLoad ParseBotContent(std::string_view json, std::string_view source = "bots.json");
BotContentLoad LoadBotContent(const std::filesystem::path& path);

// A bot object built from `bot` in `world` (inside the caller's build, or woken at once).
GameObject& BuildBot(World& world, const BotTemplate& bot);
// Registers every template of `content` (Shared() when null) on the device.
void RegisterBotTemplates(Device& device, std::shared_ptr<const BotContent> content = nullptr);

}  // namespace pinehunt

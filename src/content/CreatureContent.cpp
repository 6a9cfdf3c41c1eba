// Reading and checking data/creatures.json, and the creature, ability and trap templates.
// Every value is read through a path such as "creatures[2].health", so a message names
// exactly the field that is wrong.

#include "content/CreatureContent.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "content/ForestMap.h"
#include "creatures/FrontAttack.h"
#include "creatures/HealthBarAI.h"
#include "creatures/PlacedTrap.h"
#include "match/AIManager.h"
#include "match/GameManager.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AnimatorController.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/ui/Image.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/nav/NavAgent.h"
#include "platform/net/AnimatorSync.h"
#include "platform/net/NetworkView.h"
#include "platform/net/TransformSync.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"

namespace pinehunt {

namespace {

using Json = nlohmann::json;

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Field {
  public:
    Field(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw ContentError("field '" + path_ + "' " + what);
    }
    Field operator[](const char* key) const {
        if (!value_.is_object()) {
            if (path_.empty()) throw ContentError("must hold a JSON object at the top");
            Fail("must be an object");
        }
        const std::string sub = path_.empty() ? key : path_ + "." + key;
        auto it = value_.find(key);
        if (it == value_.end()) throw ContentError("field '" + sub + "' is missing");
        return Field(*it, sub);
    }
    std::vector<Field> Items(size_t atLeast = 0) const {
        if (!value_.is_array()) Fail("must be a list");
        if (value_.size() < atLeast) {
            Fail("needs at least " + std::to_string(atLeast) + " entries, has " +
                 std::to_string(value_.size()));
        }
        std::vector<Field> out;
        for (size_t i = 0; i < value_.size(); ++i)
            out.emplace_back(value_[i], path_ + "[" + std::to_string(i) + "]");
        return out;
    }
    float Number(float min, float max) const {
        if (!value_.is_number()) Fail("must be a number");
        const double d = value_.get<double>();
        if (!std::isfinite(d) || d < min || d > max) {
            Fail("must be from " + Format(min) + " to " + Format(max));
        }
        return static_cast<float>(d);
    }
    int32_t Integer(int32_t min, int32_t max) const {
        if (!value_.is_number_integer()) Fail("must be a whole number");
        const long long v = value_.get<long long>();
        if (v < min || v > max)
            Fail("must be from " + std::to_string(min) + " to " + std::to_string(max));
        return static_cast<int32_t>(v);
    }
    bool Bool() const {
        if (!value_.is_boolean()) Fail("must be true or false");
        return value_.get<bool>();
    }
    std::string Text(bool mayBeEmpty = false) const {
        if (!value_.is_string()) Fail("must be a text");
        std::string s = value_.get<std::string>();
        if (s.empty() && !mayBeEmpty) Fail("must not be empty");
        return s;
    }
    template <typename E, size_t N>
    E OneOf(const std::pair<const char*, E> (&names)[N]) const {
        const std::string s = Text();
        std::string allowed;
        for (const auto& [name, value] : names) {
            if (s == name) return value;
            allowed += allowed.empty() ? "" : ", ";
            allowed += name;
        }
        Fail("is '" + s + "'; it must be one of " + allowed);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Field& f : Items())
            out.push_back(f.Text());
        return out;
    }

  private:
    static std::string Format(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    const Json& value_;
    std::string path_;
};

constexpr float kMaxDistance = 10000;
constexpr float kMaxSpeed = 100;

const std::pair<const char*, bigFootType> kKinds[] = {{"bigfoot", bigFootType::bigfoot},
                                                      {"Monster", bigFootType::Monster},
                                                      {"Animal", bigFootType::Animal}};
const std::pair<const char*, BigfootHandler::BigfootType> kControllerKinds[] = {
    {"Bigfoot", BigfootHandler::BigfootType::Bigfoot},
    {"monster", BigfootHandler::BigfootType::monster},
    {"Animal", BigfootHandler::BigfootType::Animal}};
const std::pair<const char*, int> kLayers[] = {{"Monsters", Layers::Monsters},
                                               {"Animals", Layers::Animals}};
const std::pair<const char*, CreatureBehaviour> kBehaviours[] = {
    {"Passive", CreatureBehaviour::Passive},
    {"Cautious", CreatureBehaviour::Cautious},
    {"Companion", CreatureBehaviour::Companion},
    {"Aggressive", CreatureBehaviour::Aggressive},
    {"Pet", CreatureBehaviour::Pet}};
const std::pair<const char*, CreatureConfidence> kConfidences[] = {
    {"Coward", CreatureConfidence::Coward},
    {"Brave", CreatureConfidence::Brave},
    {"Foolhardy", CreatureConfidence::Foolhardy}};
const std::pair<const char*, CreatureWeaponType> kWeapons[] = {
    {"Melee", CreatureWeaponType::Melee}, {"Ranged", CreatureWeaponType::Ranged}};
const std::pair<const char*, BigfootHandler::DeathEvent> kDeathEvents[] = {
    {"spawnItem", BigfootHandler::DeathEvent::spawnItem},
    {"Respawn", BigfootHandler::DeathEvent::Respawn},
    {"OnDead", BigfootHandler::DeathEvent::OnDead}};

CreatureTemplate ReadCreature(const Field& f, const std::set<std::string>& abilities) {
    CreatureTemplate c;
    c.templateName = f["template"].Text();
    c.AIName = f["AIName"].Text();
    c.AITitle = f["AITitle"].Text();
    c.kind = f["bigFootType"].OneOf(kKinds);
    c.myType = f["myType"].OneOf(kControllerKinds);
    c.layer = f["layer"].OneOf(kLayers);
    c.health = f["health"].Integer(1, 1000000);
    c.walkSpeed = f["walkSpeed"].Number(0, kMaxSpeed);
    c.runSpeed = f["runSpeed"].Number(0, kMaxSpeed);
    c.stoppingDistance = f["stoppingDistance"].Number(0, kMaxDistance);
    c.wanderRadius = f["wanderRadius"].Number(0, kMaxDistance);
    c.detectionRadius = f["detectionRadius"].Number(0, kMaxDistance);
    c.behaviour = f["behaviour"].OneOf(kBehaviours);
    c.confidence = f["confidence"].OneOf(kConfidences);
    c.weaponType = f["weaponType"].OneOf(kWeapons);
    c.meleeAttackDistance = f["meleeAttackDistance"].Number(0, kMaxDistance);
    c.meleeTooCloseDistance = f["meleeTooCloseDistance"].Number(0, kMaxDistance);
    c.meleeDamage = f["meleeDamage"].Integer(0, 1000000);
    c.meleeAttackInterval = f["meleeAttackInterval"].Number(0.05f, 3600);
    c.rangedAttackDistance = f["rangedAttackDistance"].Number(0, kMaxDistance);
    c.rangedTooCloseDistance = f["rangedTooCloseDistance"].Number(0, kMaxDistance);
    c.rangedDamage = f["rangedDamage"].Integer(0, 1000000);
    c.rangedAttackInterval = f["rangedAttackInterval"].Number(0.05f, 3600);
    const Field abilityList = f["rangedAbilities"];
    for (const Field& a : abilityList.Items()) {
        std::string name = a.Text();
        if (abilities.count(name) == 0) a.Fail("names '" + name + "', which is not in 'abilities'");
        c.rangedAbilities.push_back(std::move(name));
    }
    c.canChangeAttack = f["canChangeAttack"].Bool();
    if (c.canChangeAttack && c.rangedAbilities.empty()) {
        f["canChangeAttack"].Fail("is true, but the creature has no ranged ability to switch to");
    }
    if (c.weaponType == CreatureWeaponType::Ranged && c.rangedAbilities.empty()) {
        f["weaponType"].Fail("is Ranged, but the creature has no ranged ability");
    }
    c.randomAttackChangeRatio = f["randomAttackChangeRatio"].Integer(1, 1000);
    c.animalIndex = f["animalIndex"].Integer(-1, 2);
    if (c.kind == bigFootType::Animal && c.animalIndex < 0) {
        f["animalIndex"].Fail("must be 0, 1 or 2 for an animal (its respawn kind)");
    }
    c.loot = f["loot"].Texts();
    c.resourceItemsRation = f["resourceItemsRation"].Integer(1, 1000);
    for (const Field& e : f["deathEvents"].Items())
        c.deathEvents.push_back(e.OneOf(kDeathEvents));
    c.tutorialStep = f["tutorialStep"].Integer(0, 1000);
    c.deathSound = f["deathSound"].Text(true);
    c.radius = f["radius"].Number(0.05f, 20);
    c.height = f["height"].Number(0.1f, 50);
    return c;
}

void Read(const Field& root, CreatureContent& content) {
    const int format = root["format"].Integer(1, 1000);
    if (format != 1)
        root["format"].Fail("is " + std::to_string(format) + "; this build reads format 1");
    const Field counts = root["population"];
    content.population.bearCount = counts["bearCount"].Integer(0, AIManager::kMaxAnimalCycles);
    content.population.wolfCount = counts["wolfCount"].Integer(0, AIManager::kMaxAnimalCycles);
    content.population.dearCount = counts["dearCount"].Integer(0, AIManager::kMaxAnimalCycles);

    std::set<std::string> abilityNames;
    for (const Field& a : root["abilities"].Items()) {
        AbilityEffectTemplate effect{a["name"].Text(), a["lifetime"].Number(0.01f, 3600)};
        if (!abilityNames.insert(effect.name).second)
            a["name"].Fail("repeats '" + effect.name + "'");
        content.abilities.push_back(std::move(effect));
    }
    const Field trap = root["trap"];
    content.trap.templateName = trap["template"].Text();
    content.trap.radius = trap["radius"].Number(0.05f, 20);
    content.trap.closingSound = trap["closingSound"].Text(true);

    std::set<std::string> names;
    for (const Field& c : root["creatures"].Items(1)) {
        CreatureTemplate creature = ReadCreature(c, abilityNames);
        if (!names.insert(creature.templateName).second) {
            c["template"].Fail("repeats '" + creature.templateName + "'");
        }
        content.creatures.push_back(std::move(creature));
    }
}

std::shared_ptr<const AnimatorController> CreatureAnimatorController() {
    // Immutable content shared by every creature of the process.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "creature";
        using T = AnimatorParameterType;
        for (const char* trigger :
             {"Dead", "Hit", "Attack", "injured", "Bait Animation Stop", "Bait Animation"}) {
            c->parameters.push_back({trigger, T::Trigger});
        }
        c->parameters.push_back({"isDead", T::Bool});
        c->parameters.push_back({"injuredRecall", T::Bool});
        c->parameters.push_back({"Combat State Active", T::Bool});
        c->parameters.push_back({"Weapon Type State", T::Int});
        c->parameters.push_back({"Speed", T::Float});
        c->states.push_back({"Idle", 1, true});
        return c;
    }();
    return controller;
}

}  // namespace

const CreatureTemplate* CreatureContent::Find(std::string_view templateName) const {
    for (const CreatureTemplate& c : creatures) {
        if (c.templateName == templateName) return &c;
    }
    return nullptr;
}

CreatureContentLoad ParseCreatureContent(std::string_view json, std::string_view source) {
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::parse_error& e) {
        return {nullptr, std::string(source) + ": not valid JSON: " + e.what()};
    }
    auto content = std::make_shared<CreatureContent>();
    try {
        Read(Field(root, ""), *content);
    } catch (const ContentError& e) {
        return {nullptr, std::string(source) + ": " + e.what()};
    }
    return {std::move(content), ""};
}

CreatureContentLoad LoadCreatureContent(const std::filesystem::path& path) {
    const std::optional<std::string> text = ContentPaths::ReadText(path);
    if (!text) return {nullptr, ContentPaths::CannotRead(path)};
    return ParseCreatureContent(*text, path.string());
}

std::filesystem::path CreatureContent::DefaultPath() {
    return ContentPaths::DefaultRoot() / "data" / "creatures.json";
}

std::shared_ptr<const CreatureContent> CreatureContent::Shared() {
    // Process-wide immutable content, loaded once.
    static std::once_flag once;
    static std::shared_ptr<const CreatureContent> content;
    std::call_once(once, [] {
        CreatureContentLoad load = LoadCreatureContent(DefaultPath());
        if (!load) Fatal(load.error);
        content = std::move(load.content);
    });
    return content;
}

// --- Templates -------------------------------------------------------------------------------

// Beyond this distance a creature's health bar stops growing on screen.
constexpr float kHealthBarMaxScaleDistance = 30;

GameObject& BuildCreature(World& world, const CreatureTemplate& t) {
    GameObject& o = world.Create(t.templateName);
    o.setTag("Flesh");
    o.setLayer(t.layer);
    o.AddComponent<NetworkView>();
    o.AddComponent<TransformSync>();
    o.AddComponent<Animator>(CreatureAnimatorController());
    o.AddComponent<AnimatorSync>();
    NavAgent& agent = o.AddComponent<NavAgent>();
    agent.setRadius(t.radius);
    agent.setHeight(t.height);
    o.AddComponent<CapsuleCollider>(t.radius, std::max(t.height, 2 * t.radius))
        .setCenter(Vector3(0, t.height / 2, 0));
    AudioSource& audio = o.AddComponent<AudioSource>();
    audio.playOnAwake = false;

    GameObject& bar = world.Create("HealthBar");
    bar.transform().SetParent(&o.transform(), false);
    bar.transform().setLocalPosition(Vector3(0, t.height + 0.5f, 0));
    Image& image = bar.AddComponent<Image>();
    image.sprite = "creature_health";
    image.fillMethod = FillMethod::Horizontal;
    GameObject& indicator = world.Create("QuestIndicator");
    indicator.transform().SetParent(&o.transform(), false);
    indicator.SetActive(false);

    CreatureAI& c = o.AddComponent<CreatureAI>();
    c.AIName = t.AIName;
    c.AITitle = t.AITitle;
    c.bigFootType = t.kind;
    c.startingHealth = t.health;
    c.currentHealth = t.health;
    c.walkSpeed = t.walkSpeed;
    c.runSpeed = t.runSpeed;
    c.stoppingDistance = t.stoppingDistance;
    c.wanderRadius = t.wanderRadius;
    c.detectionRadius = t.detectionRadius;
    c.behaviour = t.behaviour;
    c.confidence = t.confidence;
    c.weaponType = t.weaponType;
    c.meleeAttackDistance = t.meleeAttackDistance;
    c.meleeTooCloseDistance = t.meleeTooCloseDistance;
    c.meleeDamage = t.meleeDamage;
    c.meleeAttackInterval = t.meleeAttackInterval;
    c.rangedAttackDistance = t.rangedAttackDistance;
    c.rangedTooCloseDistance = t.rangedTooCloseDistance;
    c.rangedDamage = t.rangedDamage;
    c.rangedAttackInterval = t.rangedAttackInterval;
    c.rangedAbilities = t.rangedAbilities;
    c.deathSound = AudioClip{t.deathSound, 1};

    BigfootHandler& h = o.AddComponent<BigfootHandler>();
    h.canChangeAttack = t.canChangeAttack;
    h.randomAttackChangeRatio = t.randomAttackChangeRatio;
    h.resourceItemsRation = t.resourceItemsRation;
    h.resourceItemsOnDeath = t.loot;
    h.animalIndex = t.animalIndex;
    h.myType = t.myType;
    h.deathEvents = t.deathEvents;
    h.tutorialStep = t.tutorialStep;
    h.ObjectToDisableOnDeath = {Ref<GameObject>(bar), Ref<GameObject>(indicator)};

    HealthBarAI& floating = o.AddComponent<HealthBarAI>();
    floating.canvas = bar;
    floating.MaxUIScaleSize = kHealthBarMaxScaleDistance;
    floating.bigFootMainHealthImage = image;
    // A ranged ability whose effect carries a ground wave starts it toward the target.
    c.onAbilityEffectSpawned.AddListener([](GameObject& effect, Vector3 targetPoint) {
        if (FrontAttack* wave = effect.GetComponent<FrontAttack>())
            wave->PrepeareAttack(targetPoint);
    });
    return o;
}

void RegisterCreatureTemplates(Device& device, const CreatureContent& content) {
    TemplateRegistry& templates = device.templates();
    for (const CreatureTemplate& creature : content.creatures) {
        templates.Register(creature.templateName, [creature](World& world) -> GameObject& {
            return BuildCreature(world, creature);
        });
    }
    for (const AbilityEffectTemplate& ability : content.abilities) {
        templates.Register(ability.name, [ability](World& world) -> GameObject& {
            GameObject& effect = world.Create(ability.name);
            effect.AddComponent<FrontAttack>();
            world.Destroy(effect, ability.lifetime);
            return effect;
        });
    }
    const TrapTemplate trap = content.trap;
    templates.Register(trap.templateName, [trap](World& world) -> GameObject& {
        GameObject& o = world.Create(trap.templateName);
        o.setLayer(Layers::Usable);
        o.AddComponent<NetworkView>();
        o.AddComponent<SphereCollider>(trap.radius).setTrigger(true);
        AudioSource& audio = o.AddComponent<AudioSource>();
        audio.playOnAwake = false;
        o.AddComponent<PlacedTrap>().closingSound = AudioClip{trap.closingSound, 1};
        return o;
    });
}

void AddPopulation(GameObject& matchManagerObject, const ForestMap& map,
                   const CreatureContent& content) {
    World& world = matchManagerObject.world();
    AIManager& population = matchManagerObject.AddComponent<AIManager>();
    population.bearCount = content.population.bearCount;
    population.wolfCount = content.population.wolfCount;
    population.dearCount = content.population.dearCount;
    GameObject& routes = world.Create("WayPoints");
    routes.transform().SetParent(&matchManagerObject.transform(), false);
    for (const WaypointRoute& route : map.WayPoints()) {
        GameObject& object = world.Create(route.name);
        object.transform().SetParent(&routes.transform(), false);
        WaypointGroup& group = object.AddComponent<WaypointGroup>();
        group.wayPoints = route.wayPoints;
        population.WayPoints.push_back(Ref<WaypointGroup>(group));
    }
    if (GameManager* manager = matchManagerObject.GetComponent<GameManager>()) {
        const auto positions = [](const std::vector<MapPlace>& places) {
            std::vector<Vector3> out;
            for (const MapPlace& p : places)
                out.push_back(p.position);
            return out;
        };
        manager->bigFootSpawnPoint = positions(map.bigFootSpawnPoint());
        manager->bearSpawn = positions(map.bearSpawn());
        manager->wolfSpawn = positions(map.wolfSpawn());
        manager->dearSpawn = positions(map.dearSpawn());
    }
}

}  // namespace pinehunt

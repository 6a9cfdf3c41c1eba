// Reading and checking data/creatures.json, and the creature, ability and trap templates.
// Every value is read through a path such as "creatures[2].health", so a message names
// exactly the field that is wrong.

#include "content/CreatureContent.h"

#include <mutex>
#include <set>

#include "content/ForestMap.h"
#include "creatures/FrontAttack.h"
#include "creatures/GroundDetection.h"
#include "creatures/HealthBarAI.h"
#include "creatures/PlacedTrap.h"
#include "creatures/TriggerEvents.h"
#include "match/AIManager.h"
#include "match/GameManager.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/AnimatorController.h"
#include "platform/engine/media/AudioSource.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/creature/CreatureAnimation.h"
#include "platform/nav/NavAgent.h"
#include "platform/net/AnimatorSync.h"
#include "platform/net/NetworkView.h"
#include "platform/net/TransformSync.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"

namespace pinehunt {

namespace {

using JsonFields::FieldError;
using JsonFields::ObjectReader;
using Json = JsonFields::json;

// Upper bound for the distances and radii in the file, so a mistyped value is refused at load
// time. It also caps a ground wave's spawnRate.
constexpr float kMaxDistance = 10000;
// Shared by a creature's walk and run speeds and by the speed of a ground wave.
constexpr float kMaxSpeed = 100;

// Each table pairs the spelling used in the file with its enum value. A new enum value can be
// chosen from the file only after it gets a row here.
const std::pair<const char*, bigFootType> kKinds[] = {{"bigfoot", bigFootType::bigfoot},
                                                      {"Monster", bigFootType::Monster},
                                                      {"Animal", bigFootType::Animal}};
// These spellings differ in case from the table above: "bigfoot" and "Monster" there, "Bigfoot"
// and "monster" here. A creature gives both, under the separate keys bigFootType and myType, and
// each is read on its own.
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

// Reads one creature and throws at the first value that breaks a rule, so a caller gets either a
// complete template or an exception. The set holds the ability names read earlier from the same
// file, which lets a creature's references be checked here and not when it attacks.
CreatureTemplate ReadCreature(const Json& value, const std::string& path,
                              const std::set<std::string>& abilities) {
    ObjectReader f(value, path);
    CreatureTemplate c;
    c.templateName = f.NonEmptyString("template");
    c.AIName = f.NonEmptyString("AIName");
    c.AITitle = f.NonEmptyString("AITitle");
    c.kind = f.OneOf("bigFootType", kKinds);
    c.myType = f.OneOf("myType", kControllerKinds);
    c.layer = f.OneOf("layer", kLayers);
    c.health = f.Int("health", 1, 1000000);
    c.walkSpeed = f.Number("walkSpeed", 0, kMaxSpeed);
    c.runSpeed = f.Number("runSpeed", 0, kMaxSpeed);
    c.stoppingDistance = f.Number("stoppingDistance", 0, kMaxDistance);
    c.wanderRadius = f.Number("wanderRadius", 0, kMaxDistance);
    c.detectionRadius = f.Number("detectionRadius", 0, kMaxDistance);
    c.behaviour = f.OneOf("behaviour", kBehaviours);
    c.confidence = f.OneOf("confidence", kConfidences);
    c.weaponType = f.OneOf("weaponType", kWeapons);
    c.meleeAttackDistance = f.Number("meleeAttackDistance", 0, kMaxDistance);
    c.meleeTooCloseDistance = f.Number("meleeTooCloseDistance", 0, kMaxDistance);
    c.meleeDamage = f.Int("meleeDamage", 0, 1000000);
    // The floor of 0.05 keeps the interval above zero; the ranged interval below has the same
    // limits.
    c.meleeAttackInterval = f.Number("meleeAttackInterval", 0.05f, 3600);
    c.rangedAttackDistance = f.Number("rangedAttackDistance", 0, kMaxDistance);
    c.rangedTooCloseDistance = f.Number("rangedTooCloseDistance", 0, kMaxDistance);
    c.rangedDamage = f.Int("rangedDamage", 0, 1000000);
    c.rangedAttackInterval = f.Number("rangedAttackInterval", 0.05f, 3600);
    c.rangedAbilities = f.Strings("rangedAbilities", false);
    // An unknown name is reported with its position in the list, so the second ability of the
    // third creature is named as item 1 of creatures[2].
    for (size_t i = 0; i < c.rangedAbilities.size(); ++i) {
        if (abilities.count(c.rangedAbilities[i]) == 0) {
            throw FieldError(f.Item("rangedAbilities", i), "a name listed in 'abilities'",
                             JsonFields::Describe(Json(c.rangedAbilities[i])));
        }
    }
    c.canChangeAttack = f.Bool("canChangeAttack");
    // A rule across two fields, so it can only be tested once both are read. With an empty ability
    // list there is nothing to switch to, and true is refused.
    if (c.canChangeAttack && c.rangedAbilities.empty()) {
        throw FieldError(f.Field("canChangeAttack"),
                         "false for a creature with no ranged ability to switch to", "true");
    }
    // A Ranged creature needs at least one ability to attack with. The reverse is allowed: a Melee
    // creature may list abilities, for instance to switch to them when canChangeAttack is set.
    if (c.weaponType == CreatureWeaponType::Ranged && c.rangedAbilities.empty()) {
        throw FieldError(f.Field("weaponType"), "Melee for a creature with no ranged ability",
                         "\"Ranged\"");
    }
    c.randomAttackChangeRatio = f.Int("randomAttackChangeRatio", 1, 1000);
    c.animalIndex = f.Int("animalIndex", -1, 2);
    // The range above admits -1 for creatures that are not animals. An animal needs a real index,
    // so a bigfoot with -1 passes while an Animal with -1 is refused and 0, 1 and 2 are accepted.
    if (c.kind == bigFootType::Animal && c.animalIndex < 0) {
        throw FieldError(f.Field("animalIndex"), "0, 1 or 2 for an animal (its respawn kind)",
                         std::to_string(c.animalIndex));
    }
    c.loot = f.Strings("loot", false);
    c.resourceItemsRation = f.Int("resourceItemsRation", 1, 1000);
    // The events are kept in file order, and one that is listed twice is stored twice.
    const Json& events = f.Array("deathEvents");
    for (size_t i = 0; i < events.size(); ++i)
        c.deathEvents.push_back(
            JsonFields::ValueOneOf(events[i], f.Item("deathEvents", i), kDeathEvents));
    c.tutorialStep = f.Int("tutorialStep", 0, 1000);
    c.deathSound = f.String("deathSound");
    c.radius = f.Number("radius", 0.05f, 20);
    c.height = f.Number("height", 0.1f, 50);
    // The nested object has a reader of its own whose path extends the creature's, so its errors
    // still name the creature. Each reader is finished separately, the inner one first.
    ObjectReader sceneEvents(f.Object("events"), f.Field("events"));
    c.events.animationSounds = sceneEvents.Strings("animationSounds", false);
    c.events.deathEffectSeconds = sceneEvents.Number("deathEffectSeconds", 0.05f, 3600);
    sceneEvents.Finish();
    f.Finish();
    return c;
}

// Reads the optional wave of an ability. The crater names must already be complete, because the
// wave refers to its crater by name and a name outside the set is refused here.
GroundWaveTemplate ReadGroundWave(const Json& value, const std::string& path,
                                  const std::set<std::string>& craters) {
    ObjectReader w(value, path);
    GroundWaveTemplate wave;
    wave.crater = w.NonEmptyString("crater");
    if (craters.count(wave.crater) == 0) {
        throw FieldError(w.Field("crater"), "a name listed in 'craters'",
                         JsonFields::Describe(Json(wave.crater)));
    }
    wave.speed = w.Number("speed", 0, kMaxSpeed);
    wave.drug = w.Number("drug", 0, 2);
    wave.spawnRate = w.Number("spawnRate", 0.05f, kMaxDistance);
    wave.spawnDuration = w.Number("spawnDuration", 0.01f, 60);
    wave.positionOffset = w.Number("positionOffset", 0, kMaxDistance);
    wave.changeScale = w.Bool("changeScale");
    wave.startScale = w.Number("startScale", 0.01f, 100);
    w.Finish();
    return wave;
}

// Fills the content section by section. The order matters: craters come before the abilities whose
// waves name them, and abilities before the creatures that list them, since each reference is
// checked against the names gathered so far. An exception leaves the content half filled, so the
// caller has to drop it.
void Read(const Json& value, CreatureContent& content) {
    ObjectReader root(value, "");
    // Read before the other fields, so a file of another format is reported as such and not as a
    // series of odd fields. The wide range is deliberate in effect: format 2 passes it and then
    // gets the clearer message below.
    const int format = root.Int("format", 1, 1000);
    if (format != 1) {
        throw FieldError("format", "1 (the format this build reads)", std::to_string(format));
    }
    ObjectReader counts(root.Object("population"), "population");
    // The upper limit comes from AIManager, so the file's limits follow that constant when it
    // changes.
    content.population.bearCount = counts.Int("bearCount", 0, AIManager::kMaxAnimalCycles);
    content.population.wolfCount = counts.Int("wolfCount", 0, AIManager::kMaxAnimalCycles);
    content.population.dearCount = counts.Int("dearCount", 0, AIManager::kMaxAnimalCycles);
    counts.Finish();

    std::set<std::string> craterNames;
    const Json& craters = root.Array("craters");
    for (size_t i = 0; i < craters.size(); ++i) {
        ObjectReader r(craters[i], root.Item("craters", i));
        // Braced initialisation evaluates left to right, so the name is read before the duration
        // and a crater with both wrong is reported by its name.
        CraterTemplate crater{r.NonEmptyString("name"), r.Number("duration", 0.01f, 3600)};
        r.Finish();
        // insert gives false in second when the name is already there, so the later of two equal
        // names is the one reported. The set keeps its own copy, which is why the crater can be
        // moved into the content afterwards.
        if (!craterNames.insert(crater.name).second) {
            throw FieldError(r.Field("name"), "a name no other crater has",
                             JsonFields::Describe(Json(crater.name)));
        }
        content.craters.push_back(std::move(crater));
    }

    std::set<std::string> abilityNames;
    const Json& abilities = root.Array("abilities");
    for (size_t i = 0; i < abilities.size(); ++i) {
        ObjectReader a(abilities[i], root.Item("abilities", i));
        AbilityEffectTemplate effect{a.NonEmptyString("name"), a.Number("lifetime", 0.01f, 3600),
                                     std::nullopt};
        // The wave is optional. An ability without the key keeps nullopt, and its template then
        // leaves the wave settings at their defaults.
        if (a.Has("groundWave")) {
            effect.groundWave =
                ReadGroundWave(a.Object("groundWave"), a.Field("groundWave"), craterNames);
        }
        a.Finish();
        // Ability names double as template names when they are registered, and creatures refer to
        // them, so each may appear once.
        if (!abilityNames.insert(effect.name).second) {
            throw FieldError(a.Field("name"), "a name no other ability has",
                             JsonFields::Describe(Json(effect.name)));
        }
        content.abilities.push_back(std::move(effect));
    }
    ObjectReader trap(root.Object("trap"), "trap");
    content.trap.templateName = trap.NonEmptyString("template");
    content.trap.radius = trap.Number("radius", 0.05f, 20);
    content.trap.closingSound = trap.String("closingSound");
    trap.Finish();

    std::set<std::string> names;
    const Json& creatures = root.Array("creatures", 1);
    for (size_t i = 0; i < creatures.size(); ++i) {
        // The path is kept in a variable because it is used twice: as the prefix for the
        // creature's own fields and again for the duplicate check, where the creature's reader no
        // longer exists.
        const std::string path = root.Item("creatures", i);
        CreatureTemplate creature = ReadCreature(creatures[i], path, abilityNames);
        if (!names.insert(creature.templateName).second) {
            throw FieldError(path + ".template", "a template name no other creature has",
                             JsonFields::Describe(Json(creature.templateName)));
        }
        content.creatures.push_back(std::move(creature));
    }
    root.Finish();
}

}  // namespace

// A linear search with an exact, case-sensitive match. The pointer leads into the creatures
// vector, so it holds only while this content lives and the vector is unchanged; an unknown name
// gives nullptr.
const CreatureTemplate* CreatureContent::Find(std::string_view templateName) const {
    for (const CreatureTemplate& c : creatures) {
        if (c.templateName == templateName) return &c;
    }
    return nullptr;
}

// Reports failure through the result, not by throwing what Read raised for a field. On an error
// the half-filled content is released and a null pointer goes back with the message; on success
// the message is empty.
CreatureContentLoad ParseCreatureContent(std::string_view json, std::string_view source) {
    auto content = std::make_shared<CreatureContent>();
    if (std::optional<std::string> error = JsonFields::ReadDocument(
            json, source, [&](const Json& root) { Read(root, *content); })) {
        return {nullptr, std::move(*error)};
    }
    return {std::move(content), ""};
}

// A file that cannot be read comes back in the same form as one with bad content: null content and
// a message.
CreatureContentLoad LoadCreatureContent(const std::filesystem::path& path) {
    const std::optional<std::string> text = ContentPaths::ReadText(path);
    if (!text) return {nullptr, ContentPaths::CannotRead(path)};
    return ParseCreatureContent(*text, path.string());
}

std::filesystem::path CreatureContent::DefaultPath() {
    return ContentPaths::DefaultRoot() / "data" / "creatures.json";
}

// The first caller loads the file while others that arrive meanwhile wait in call_once; afterwards
// the pointer is only read, so no further lock is needed. A failed load goes to Fatal, since there
// are no built-in creatures to fall back on.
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

// Assembles one creature from its template: the body and its network parts, the child objects,
// then the AI, the handler and the health bar with their values copied in. The children are made
// before the components that refer to them, and the event listeners come last because they capture
// the audio source and the death effect.
GameObject& BuildCreature(World& world, const CreatureTemplate& t) {
    GameObject& o = world.Create(t.templateName);
    o.setTag("Flesh");
    o.setLayer(t.layer);
    o.AddComponent<NetworkView>();
    o.AddComponent<TransformSync>();
    o.AddComponent<Animator>(CreatureAnimation::Controller());
    o.AddComponent<AnimatorSync>();
    NavAgent& agent = o.AddComponent<NavAgent>();
    agent.setRadius(t.radius);
    agent.setHeight(t.height);
    // A capsule's height includes its two round ends, so it cannot be less than twice the radius.
    // With radius 1.2 and height 1.5 the collider gets 2.4, while the nav agent above keeps 1.5.
    o.AddComponent<CapsuleCollider>(t.radius, std::max(t.height, 2 * t.radius))
        .setCenter(Vector3(0, t.height / 2, 0));
    AudioSource& audio = o.AddComponent<AudioSource>();
    // The source carries no sound of its own; the animation listeners below play their clips
    // through it as one-shots.
    audio.playOnAwake = false;

    GameObject& bar = world.Create("HealthBar");
    bar.transform().SetParent(&o.transform(), false);
    // Half a unit above the top of the creature: a height of 2 puts the bar at 2.5 in the
    // creature's own space.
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
    // A new creature starts at full health, so both fields take the same value.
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
    // Held as Refs to the two child objects made above, so the handler can reach them when the
    // creature dies.
    h.ObjectToDisableOnDeath = {Ref<GameObject>(bar), Ref<GameObject>(indicator)};

    HealthBarAI& floating = o.AddComponent<HealthBarAI>();
    floating.canvas = bar;
    floating.MaxUIScaleSize = kHealthBarMaxScaleDistance;
    floating.bigFootMainHealthImage = image;
    // The events the creature's clips and death raise.
    auto& events = o.AddComponent<AnimationEvent>();
    // One event is added per sound, in file order, so animationEvent[i] plays animationSounds[i].
    // Reordering the list in the file changes which event makes which sound. The clip is captured
    // as a copy and the source as a Ref, which is tested before playing.
    for (const std::string& sound : t.events.animationSounds) {
        events.animationEvent.emplace_back();
        events.animationEvent.back().AddListener(
            [source = Ref<AudioSource>(audio), clip = AudioClip{sound, 1}] {
                if (source) source->PlayOneShot(clip);
            });
    }
    GameObject& deathEffect = world.Create("DeathEffect");
    deathEffect.transform().SetParent(&o.transform(), false);
    // The component is added and given its time before the object is switched off, so it is ready
    // when the death listener below activates the effect.
    deathEffect.AddComponent<DisableObject>().seconds = t.events.deathEffectSeconds;
    deathEffect.SetActive(false);
    c.onDeadStateEntered.AddListener([effect = Ref<GameObject>(deathEffect)] {
        if (effect) effect->SetActive(true);
    });
    // A ranged ability whose effect carries a ground wave starts it toward the target.
    c.onAbilityEffectSpawned.AddListener([](GameObject& effect, Vector3 targetPoint) {
        if (FrontAttack* wave = effect.GetComponent<FrontAttack>())
            wave->PrepeareAttack(targetPoint);
    });
    return o;
}

// Registers builders only; no object is made until the registry runs one. Each lambda captures its
// own copy of the template data, so the content passed in need not outlive this call, and changing
// it later does not affect what is built.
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
            // Added to every ability effect, with or without a wave in the file. Only the values
            // from groundWave are optional.
            FrontAttack& wave = effect.AddComponent<FrontAttack>();
            if (const auto& w = ability.groundWave) {
                wave.craterTemplate = w->crater;
                wave.speed = w->speed;
                wave.drug = w->drug;
                wave.spawnRate = w->spawnRate;
                wave.spawnDuration = w->spawnDuration;
                wave.positionOffset = w->positionOffset;
                wave.changeScale = w->changeScale;
                wave.startScale = w->startScale;
            }
            // The removal is scheduled while the effect is being built, so whoever creates it does
            // not have to destroy it. A lifetime of 3 removes it after three seconds, even if its
            // wave is still running.
            world.Destroy(effect, ability.lifetime);
            return effect;
        });
    }
    for (const CraterTemplate& crater : content.craters) {
        templates.Register(crater.name, [crater](World& world) -> GameObject& {
            GameObject& o = world.Create(crater.name);
            ParticleSystem& dust = o.AddComponent<ParticleSystem>();
            dust.duration = crater.duration;
            // The dust plays once for the duration given in the file and does not start over.
            dust.loop = false;
            o.AddComponent<GroundDetection>();
            return o;
        });
    }
    // A local copy for the lambda to capture, so the builder holds just the trap and not the whole
    // content.
    const TrapTemplate trap = content.trap;
    templates.Register(trap.templateName, [trap](World& world) -> GameObject& {
        GameObject& o = world.Create(trap.templateName);
        o.setLayer(Layers::Usable);
        o.AddComponent<NetworkView>();
        // A trigger reports what enters it without blocking movement, so a hunter or creature can
        // step into the trap.
        o.AddComponent<SphereCollider>(trap.radius).setTrigger(true);
        AudioSource& audio = o.AddComponent<AudioSource>();
        audio.playOnAwake = false;
        o.AddComponent<PlacedTrap>().closingSound = AudioClip{trap.closingSound, 1};
        return o;
    });
}

// Gives the match object its AIManager with the counts from the file, then hangs the map's routes
// under it and passes on the spawn points. The object should already carry its GameManager,
// because the spawn points are copied once, here.
void AddPopulation(GameObject& matchManagerObject, const ForestMap& map,
                   const CreatureContent& content) {
    World& world = matchManagerObject.world();
    AIManager& population = matchManagerObject.AddComponent<AIManager>();
    population.bearCount = content.population.bearCount;
    population.wolfCount = content.population.wolfCount;
    population.dearCount = content.population.dearCount;
    // A plain parent that groups the route objects under the match object.
    GameObject& routes = world.Create("WayPoints");
    routes.transform().SetParent(&matchManagerObject.transform(), false);
    for (const WaypointRoute& route : map.WayPoints()) {
        GameObject& object = world.Create(route.name);
        object.transform().SetParent(&routes.transform(), false);
        WaypointGroup& group = object.AddComponent<WaypointGroup>();
        group.wayPoints = route.wayPoints;
        // The manager gets the groups in the order the map lists them, each as a Ref to the
        // component on its own child object.
        population.WayPoints.push_back(Ref<WaypointGroup>(group));
    }
    // Without a GameManager the spawn lists are skipped, while the counts and routes above are
    // still set.
    if (GameManager* manager = matchManagerObject.GetComponent<GameManager>()) {
        // Keeps only the position of each place, in the same order; an empty list of places gives
        // an empty list of points.
        const auto positions = [](const std::vector<MapPlace>& places) {
            std::vector<Vector3> out;
            for (const MapPlace& p : places)
                out.push_back(p.position);
            return out;
        };
        // Each assignment replaces the manager's list as a whole, so points set there earlier are
        // not kept.
        manager->bigFootSpawnPoint = positions(map.bigFootSpawnPoint());
        manager->bearSpawn = positions(map.bearSpawn());
        manager->wolfSpawn = positions(map.wolfSpawn());
        manager->dearSpawn = positions(map.dearSpawn());
    }
}

}  // namespace pinehunt

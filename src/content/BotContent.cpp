// Reading and checking data/bots.json, and the bot objects built from it. Each value is
// read through its path, such as "bots[0].sounds.taunts[2].length", so a refusal names
// exactly the field that is wrong.

#include "content/BotContent.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "creatures/AI.h"
#include "creatures/AI_Health.h"
#include "match/AIMultiplayerStats.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Animator.h"
#include "platform/kits/player/ShotRay.h"
#include "platform/kits/player/SoldierHealth.h"
#include "platform/kits/player/SoldierWeaponFire.h"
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

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw ContentError("field '" + path + "' " + what);
}

// One JSON object being read: every key must be known, and each read names its path.
class ObjectReader {
  public:
    ObjectReader(const Json& object, std::string path, const std::set<std::string>& known)
        : object_(object), path_(std::move(path)) {
        if (!object_.is_object()) Fail(path_, "must be an object");
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (known.count(it.key()) == 0) Fail(Path(it.key()), "is not a known field");
        }
    }
    std::string Path(const std::string& key) const {
        return path_.empty() ? key : path_ + "." + key;
    }
    const Json* Find(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    const Json& Require(const char* key) const {
        const Json* v = Find(key);
        if (v == nullptr) Fail(Path(key), "is missing");
        return *v;
    }
    // A number within [min, max], kept at its default when absent.
    void Number(const char* key, float& out, float min, float max) const {
        const Json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_number()) Fail(Path(key), "must be a number");
        const double n = v->get<double>();
        if (!std::isfinite(n) || n < min || n > max) {
            Fail(Path(key), "must be between " + Text(min) + " and " + Text(max));
        }
        out = static_cast<float>(n);
    }
    void Whole(const char* key, int& out, int min, int max) const {
        const Json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_number_integer()) Fail(Path(key), "must be a whole number");
        const auto n = v->get<int64_t>();
        if (n < min || n > max) {
            Fail(Path(key),
                 "must be between " + std::to_string(min) + " and " + std::to_string(max));
        }
        out = static_cast<int>(n);
    }
    void Flag(const char* key, bool& out) const {
        const Json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_boolean()) Fail(Path(key), "must be true or false");
        out = v->get<bool>();
    }
    void Name(const char* key, std::string& out) const {
        const Json* v = Find(key);
        if (v == nullptr) return;
        out = ReadName(*v, Path(key));
    }
    static std::string ReadName(const Json& v, const std::string& path) {
        if (!v.is_string()) Fail(path, "must be a text");
        std::string s = v.get<std::string>();
        if (s.empty()) Fail(path, "must not be empty");
        return s;
    }

  private:
    static std::string Text(float v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    const Json& object_;
    std::string path_;
};

constexpr float kBig = 1.0e6f;

AudioClip ReadClip(const Json& v, const std::string& path) {
    static const std::set<std::string> known = {"name", "length"};
    ObjectReader r(v, path, known);
    AudioClip clip;
    clip.name = ObjectReader::ReadName(r.Require("name"), r.Path("name"));
    r.Number("length", clip.length, 0.01f, 600);
    return clip;
}

std::vector<AudioClip> ReadClips(const ObjectReader& r, const char* key) {
    std::vector<AudioClip> clips;
    const Json* list = r.Find(key);
    if (list == nullptr) return clips;
    if (!list->is_array()) Fail(r.Path(key), "must be a list");
    for (size_t i = 0; i < list->size(); ++i) {
        clips.push_back(ReadClip((*list)[i], r.Path(key) + "[" + std::to_string(i) + "]"));
    }
    return clips;
}

void ReadSounds(const Json& v, const std::string& path, BotTemplate& b) {
    static const std::set<std::string> known = {"taunts", "alerts", "footsteps", "death", "fire"};
    ObjectReader r(v, path, known);
    b.tauntSnds = ReadClips(r, "taunts");
    b.alertSnds = ReadClips(r, "alerts");
    b.footSteps = ReadClips(r, "footsteps");
    if (const Json* death = r.Find("death")) b.deathSound = ReadClip(*death, r.Path("death"));
    if (const Json* fire = r.Find("fire")) b.fireSound = ReadClip(*fire, r.Path("fire"));
}

void ReadWeapon(const Json& v, const std::string& path, BotTemplate& b) {
    static const std::set<std::string> known = {"damage", "range", "inaccuracy", "muzzleHeight"};
    ObjectReader r(v, path, known);
    r.Number("damage", b.damage, 0, kBig);
    r.Number("range", b.range, 0.1f, 10000);
    r.Number("inaccuracy", b.inaccuracy, 0, 90);
    r.Number("muzzleHeight", b.muzzleHeight, 0, 10);
}

BotTemplate ReadBot(const Json& v, const std::string& path) {
    static const std::set<std::string> known = {"name",
                                                "runSpeed",
                                                "walkSpeed",
                                                "idleYaw",
                                                "movingYaw",
                                                "attackRange",
                                                "shootRange",
                                                "shootAngle",
                                                "eyeHeight",
                                                "pickNextDestDist",
                                                "firstWaypoint",
                                                "spawned",
                                                "standWatch",
                                                "patrolOnce",
                                                "walkOnPatrol",
                                                "followPlayer",
                                                "huntPlayer",
                                                "cancelAttackTaunt",
                                                "delayShootTime",
                                                "shotDuration",
                                                "vocalVol",
                                                "tauntVol",
                                                "alertVol",
                                                "footStepVol",
                                                "tauntDelay",
                                                "tauntChance",
                                                "walkStepTime",
                                                "runStepTime",
                                                "sounds",
                                                "weapon",
                                                "hitPoints",
                                                "bodyParts",
                                                "deadBodyTemplate",
                                                "loot"};
    ObjectReader r(v, path, known);
    BotTemplate b;
    b.name = ObjectReader::ReadName(r.Require("name"), r.Path("name"));
    r.Number("runSpeed", b.runSpeed, 0, 100);
    r.Number("walkSpeed", b.walkSpeed, 0, 100);
    r.Number("idleYaw", b.idleYaw, -360, 360);
    r.Number("movingYaw", b.movingYaw, -360, 360);
    r.Number("attackRange", b.attackRange, 0.1f, 10000);
    r.Number("shootRange", b.shootRange, 0, 10000);
    r.Number("shootAngle", b.shootAngle, 0, 180);
    r.Number("eyeHeight", b.eyeHeight, 0, 10);
    r.Number("pickNextDestDist", b.pickNextDestDist, 0.1f, 100);
    r.Whole("firstWaypoint", b.firstWaypoint, 1, 10000);
    r.Flag("spawned", b.spawned);
    r.Flag("standWatch", b.standWatch);
    r.Flag("patrolOnce", b.patrolOnce);
    r.Flag("walkOnPatrol", b.walkOnPatrol);
    r.Flag("followPlayer", b.followPlayer);
    r.Flag("huntPlayer", b.huntPlayer);
    r.Flag("cancelAttackTaunt", b.cancelAttackTaunt);
    r.Number("delayShootTime", b.delayShootTime, 0, 60);
    r.Number("shotDuration", b.shotDuration, 0, 60);
    r.Number("vocalVol", b.vocalVol, 0, 1);
    r.Number("tauntVol", b.tauntVol, 0, 1);
    r.Number("alertVol", b.alertVol, 0, 1);
    r.Number("footStepVol", b.footStepVol, 0, 1);
    r.Number("tauntDelay", b.tauntDelay, 0, 3600);
    r.Number("tauntChance", b.tauntChance, 0, 1);
    r.Number("walkStepTime", b.walkStepTime, 0.01f, 60);
    r.Number("runStepTime", b.runStepTime, 0.01f, 60);
    if (const Json* sounds = r.Find("sounds")) ReadSounds(*sounds, r.Path("sounds"), b);
    if (const Json* weapon = r.Find("weapon")) ReadWeapon(*weapon, r.Path("weapon"), b);
    r.Number("hitPoints", b.hitPoints, 1, kBig);
    r.Whole("bodyParts", b.bodyParts, 1, 1000);
    r.Name("deadBodyTemplate", b.deadBodyTemplate);
    if (const Json* loot = r.Find("loot")) {
        if (!loot->is_array()) Fail(r.Path("loot"), "must be a list");
        for (size_t i = 0; i < loot->size(); ++i) {
            b.loot.push_back(
                ObjectReader::ReadName((*loot)[i], r.Path("loot") + "[" + std::to_string(i) + "]"));
        }
    }
    if (b.walkSpeed > b.runSpeed) Fail(r.Path("walkSpeed"), "must not be above runSpeed");
    return b;
}

std::shared_ptr<BotContent> Read(const Json& root) {
    static const std::set<std::string> known = {"bots"};
    ObjectReader r(root, "", known);
    const Json& list = r.Require("bots");
    if (!list.is_array()) Fail("bots", "must be a list");
    if (list.empty()) Fail("bots", "must hold at least one bot template");
    auto content = std::make_shared<BotContent>();
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = "bots[" + std::to_string(i) + "]";
        BotTemplate bot = ReadBot(list[i], path);
        if (!names.insert(bot.name).second) Fail(path + ".name", "repeats '" + bot.name + "'");
        content->bots.push_back(std::move(bot));
    }
    return content;
}

}  // namespace

// --- Loading -----------------------------------------------------------------------------

BotContentLoad ParseBotContent(std::string_view json, std::string_view source) {
    BotContentLoad load;
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) {
        load.error = std::string(source) + ": is not valid JSON";
        return load;
    }
    try {
        load.content = Read(root);
    } catch (const ContentError& e) {
        load.error = std::string(source) + ": " + e.what();
    }
    return load;
}

BotContentLoad LoadBotContent(const std::filesystem::path& path) {
    const std::optional<std::string> text = ContentPaths::ReadText(path);
    if (!text) {
        BotContentLoad load;
        load.error = ContentPaths::CannotRead(path);
        return load;
    }
    return ParseBotContent(*text, path.filename().string());
}

std::filesystem::path BotContent::DefaultPath() {
    return ContentPaths::DataDir() / "bots.json";
}

std::shared_ptr<const BotContent> BotContent::Shared() {
    // Immutable once parsed; every device reads the same templates.
    static std::once_flag once;
    static std::shared_ptr<const BotContent> shared;
    std::call_once(once, [] {
        BotContentLoad load = LoadBotContent(DefaultPath());
        if (!load) Fatal("content error: " + load.error);
        shared = load.content;
    });
    return shared;
}

const BotTemplate* BotContent::Find(std::string_view name) const {
    for (const BotTemplate& b : bots) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

// --- Bot objects -------------------------------------------------------------------------

void BotTemplate::ApplyTo(AI& bot) const {
    bot.runSpeed = runSpeed;
    bot.walkSpeed = walkSpeed;
    bot.idleYaw = idleYaw;
    bot.movingYaw = movingYaw;
    bot.attackRange = attackRange;
    bot.attackRangeAmt = attackRange;
    bot.shootRange = shootRange;
    bot.shootAngle = shootAngle;
    bot.eyeHeight = eyeHeight;
    bot.pickNextDestDist = pickNextDestDist;
    bot.firstWaypoint = firstWaypoint;
    bot.spawned = spawned;
    bot.standWatch = standWatch;
    bot.patrolOnce = patrolOnce;
    bot.walkOnPatrol = walkOnPatrol;
    bot.followPlayer = followPlayer;
    bot.huntPlayer = huntPlayer;
    bot.cancelAttackTaunt = cancelAttackTaunt;
    bot.delayShootTime = delayShootTime;
    bot.shotDuration = shotDuration;
    bot.vocalVol = vocalVol;
    bot.tauntVol = tauntVol;
    bot.alertVol = alertVol;
    bot.footStepVol = footStepVol;
    bot.tauntDelay = tauntDelay;
    bot.tauntChance = tauntChance;
    bot.walkStepTime = walkStepTime;
    bot.runStepTime = runStepTime;
    bot.tauntSnds = tauntSnds;
    bot.alertSnds = alertSnds;
    bot.footSteps = footSteps;
}

GameObject& BuildBot(World& world, const BotTemplate& bot) {
    GameObject& root = world.Create(bot.name);
    root.setTag(std::string(kFleshTag));
    root.setLayer(Layers::Bots);
    root.AddComponent<NetworkView>();
    root.AddComponent<TransformSync>();

    Animator& animator = root.AddComponent<Animator>();
    animator.AddParameter(AI::kAnimState, AnimatorParameterType::Int);
    animator.AddParameter(AI::kAttackTrigger, AnimatorParameterType::Trigger);
    root.AddComponent<AnimatorSync>();

    CapsuleCollider& capsule = root.AddComponent<CapsuleCollider>();
    capsule.setRadius(0.4f);
    capsule.setHeight(1.8f);
    capsule.setCenter(Vector3(0, 0.9f, 0));
    capsule.setKinematic(true);

    NavAgent& agent = root.AddComponent<NavAgent>();
    agent.setRadius(0.5f);
    agent.setHeight(2.0f);

    GameObject& model = world.Create("Model");
    model.transform().SetParent(&root.transform(), false);
    model.setLayer(Layers::Bots);
    GameObject& marker = world.Create("QuestMarker");
    marker.transform().SetParent(&root.transform(), false);
    marker.transform().setLocalPosition(Vector3(0, 2.4f, 0));
    marker.SetActive(false);

    SoldierHealth& health = root.AddComponent<SoldierHealth>();
    health.hitPoints = bot.hitPoints;
    health.maximumHitPoints = bot.hitPoints;
    health.bodyParts = bot.bodyParts;
    health.deadBodyTemplate = bot.deadBodyTemplate;
    health.deathSound = bot.deathSound;
    health.modelObject = model;

    SoldierWeaponFire& gun = root.AddComponent<SoldierWeaponFire>();
    gun.damage = bot.damage;
    gun.range = bot.range;
    gun.inaccuracy = bot.inaccuracy;
    gun.muzzleHeight = bot.muzzleHeight;
    gun.fireSound = bot.fireSound;

    BotHealth& botHealth = root.AddComponent<BotHealth>();
    botHealth.resourceItemsOnDeath = bot.loot;
    botHealth.hudElement = marker;

    AIMultiplayerStats& stats = root.AddComponent<AIMultiplayerStats>();
    stats.AITeam = Team::FPS;

    AI& ai = root.AddComponent<AI>();
    bot.ApplyTo(ai);
    ai.objectWithAnims = root;
    return root;
}

void RegisterBotTemplates(Device& device, std::shared_ptr<const BotContent> content) {
    if (!content) content = BotContent::Shared();
    for (const BotTemplate& bot : content->bots) {
        device.templates().Register(
            bot.name, [content, &bot](World& w) -> GameObject& { return BuildBot(w, bot); });
    }
}

}  // namespace pinehunt

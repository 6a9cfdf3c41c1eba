// Reading and checking data/bots.json, and the bot objects built from it. Each value is
// read through its path, such as "bots[0].sounds.taunts[2].length", so a refusal names
// exactly the field that is wrong.

#include "content/BotContent.h"

#include <fmt/format.h>

#include <mutex>
#include <set>

#include "creatures/AI.h"
#include "creatures/AI_Health.h"
#include "match/AIMultiplayerStats.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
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

using JsonFields::FieldError;
using JsonFields::ObjectReader;
using Json = JsonFields::json;

// Upper limit for damage and hit points, so an absurdly large number in the file is refused rather
// than reaching the health arithmetic.
constexpr float kBig = 1.0e6f;

// Optional members keep the template's default when absent; present ones must be sound.
void Number(ObjectReader& r, const char* name, float& out, float min, float max) {
    if (r.Has(name)) out = r.Number(name, min, max);
}
void Whole(ObjectReader& r, const char* name, int& out, int min, int max) {
    if (r.Has(name)) out = r.Int(name, min, max);
}
void Flag(ObjectReader& r, const char* name, bool& out) {
    if (r.Has(name)) out = r.Bool(name);
}

// The path passed in becomes the prefix for the clip's own fields, so a bad length reads as
// "bots[0].sounds.taunts[2].length". A clip must have a name, while its length may be left out.
// Finish comes after the reads because it refuses the members nobody asked for.
AudioClip ReadClip(const Json& v, const std::string& path) {
    ObjectReader r(v, path);
    AudioClip clip;
    clip.name = r.NonEmptyString("name");
    Number(r, "length", clip.length, 0.01f, 600);
    r.Finish();
    return clip;
}

// An absent list gives an empty vector, the same as an empty array, so callers can assign the
// result without checking. The order of the file is kept.
std::vector<AudioClip> ReadClips(ObjectReader& r, const char* name) {
    std::vector<AudioClip> clips;
    if (!r.Has(name)) return clips;
    const Json& list = r.Array(name);
    for (size_t i = 0; i < list.size(); ++i)
        clips.push_back(ReadClip(list[i], r.Item(name, i)));
    return clips;
}

// The file's names differ from the fields they fill, for example "taunts" goes to tauntSnds. A new
// sound needs its read before Finish, or the file that uses it is refused as having an unknown
// field.
void ReadSounds(const Json& v, const std::string& path, BotTemplate& b) {
    ObjectReader r(v, path);
    b.tauntSnds = ReadClips(r, "taunts");
    b.alertSnds = ReadClips(r, "alerts");
    b.footSteps = ReadClips(r, "footsteps");
    if (r.Has("death")) b.deathSound = ReadClip(r.Object("death"), r.Field("death"));
    if (r.Has("fire")) b.fireSound = ReadClip(r.Object("fire"), r.Field("fire"));
    r.Finish();
}

// Fills the gun part of the same template. A weapon object that gives just a damage of 20 keeps
// the default range of 100 and inaccuracy of 2, since absent members leave their fields untouched.
void ReadWeapon(const Json& v, const std::string& path, BotTemplate& b) {
    ObjectReader r(v, path);
    Number(r, "damage", b.damage, 0, kBig);
    Number(r, "range", b.range, 0.1f, 10000);
    Number(r, "inaccuracy", b.inaccuracy, 0, 90);
    Number(r, "muzzleHeight", b.muzzleHeight, 0, 10);
    r.Finish();
}

// Starts from a default BotTemplate and overwrites what the file provides, so the name is the one
// required member. The first unsound value throws, and the half-filled template is dropped with
// it. A new field needs a read here with its range, plus a line in ApplyTo or BuildBot to reach
// the bot.
BotTemplate ReadBot(const Json& v, const std::string& path) {
    ObjectReader r(v, path);
    BotTemplate b;
    b.name = r.NonEmptyString("name");
    Number(r, "runSpeed", b.runSpeed, 0, 100);
    Number(r, "walkSpeed", b.walkSpeed, 0, 100);
    Number(r, "idleYaw", b.idleYaw, -360, 360);
    Number(r, "movingYaw", b.movingYaw, -360, 360);
    Number(r, "attackRange", b.attackRange, 0.1f, 10000);
    Number(r, "shootRange", b.shootRange, 0, 10000);
    Number(r, "shootAngle", b.shootAngle, 0, 180);
    Number(r, "eyeHeight", b.eyeHeight, 0, 10);
    Number(r, "pickNextDestDist", b.pickNextDestDist, 0.1f, 100);
    Whole(r, "firstWaypoint", b.firstWaypoint, 1, 10000);
    Flag(r, "spawned", b.spawned);
    Flag(r, "standWatch", b.standWatch);
    Flag(r, "patrolOnce", b.patrolOnce);
    Flag(r, "walkOnPatrol", b.walkOnPatrol);
    Flag(r, "followPlayer", b.followPlayer);
    Flag(r, "huntPlayer", b.huntPlayer);
    Flag(r, "cancelAttackTaunt", b.cancelAttackTaunt);
    Number(r, "delayShootTime", b.delayShootTime, 0, 60);
    Number(r, "shotDuration", b.shotDuration, 0, 60);
    Number(r, "vocalVol", b.vocalVol, 0, 1);
    Number(r, "tauntVol", b.tauntVol, 0, 1);
    Number(r, "alertVol", b.alertVol, 0, 1);
    Number(r, "footStepVol", b.footStepVol, 0, 1);
    Number(r, "tauntDelay", b.tauntDelay, 0, 3600);
    Number(r, "tauntChance", b.tauntChance, 0, 1);
    Number(r, "walkStepTime", b.walkStepTime, 0.01f, 60);
    Number(r, "runStepTime", b.runStepTime, 0.01f, 60);
    if (r.Has("sounds")) ReadSounds(r.Object("sounds"), r.Field("sounds"), b);
    if (r.Has("weapon")) ReadWeapon(r.Object("weapon"), r.Field("weapon"), b);
    Number(r, "hitPoints", b.hitPoints, 1, kBig);
    Whole(r, "bodyParts", b.bodyParts, 1, 1000);
    if (r.Has("deadBodyTemplate")) b.deadBodyTemplate = r.NonEmptyString("deadBodyTemplate");
    if (r.Has("loot")) b.loot = r.Strings("loot", false);
    r.Finish();
    // Checked after all reads because either speed may come from its default. A bot that sets
    // runSpeed to 0.5 and omits walkSpeed is refused, as the default walk of 1 exceeds 0.5; the
    // error names walkSpeed even though the file lacks it. Equal speeds pass.
    if (b.walkSpeed > b.runSpeed) {
        throw FieldError(r.Field("walkSpeed"), fmt::format("at most runSpeed ({})", b.runSpeed),
                         fmt::format("{}", b.walkSpeed));
    }
    return b;
}

// Needs at least one bot in the list. Finish can run before the loop because "bots" is the sole
// member of the root; the entries are checked by their own readers.
std::shared_ptr<BotContent> Read(const Json& root) {
    ObjectReader r(root, "");
    const Json& list = r.Array("bots", 1);
    r.Finish();
    auto content = std::make_shared<BotContent>();
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = r.Item("bots", i);
        BotTemplate bot = ReadBot(list[i], path);
        // Names must be unique because each one is the key its object template is registered
        // under, and Find would return just the first of two. The set keeps its own copy of the
        // name, so moving the bot into the list afterwards does no harm.
        if (!names.insert(bot.name).second) {
            throw FieldError(path + ".name", "a name no other bot has",
                             JsonFields::Describe(Json(bot.name)));
        }
        content->bots.push_back(std::move(bot));
    }
    return content;
}

}  // namespace

// --- Loading -----------------------------------------------------------------------------

BotContentLoad ParseBotContent(std::string_view json, std::string_view source) {
    BotContentLoad load;
    // The lambda throws on a refused field, and ReadDocument hands the failure back as text. An
    // empty optional means that the content was stored.
    if (std::optional<std::string> error = JsonFields::ReadDocument(
            json, source, [&](const Json& root) { load.content = Read(root); })) {
        // The load's bool conversion looks at content alone, so a refused document must leave it
        // null.
        load.content = nullptr;
        load.error = std::move(*error);
    }
    return load;
}

// A file that cannot be read gives an error and null content, just like a refused one, so callers
// test a single condition. The parser gets the bare file name, which keeps directories out of its
// messages.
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

// Exact, case-sensitive match, or null when no bot has the name. The pointer leads into the bots
// vector, so it is valid only while this BotContent lives and its list is unchanged.
const BotTemplate* BotContent::Find(std::string_view name) const {
    for (const BotTemplate& b : bots) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

// --- Bot objects -------------------------------------------------------------------------

void BotTemplate::ApplyTo(AI& bot) const {
    // Covers the AI's own values. Gun, health, death and loot values belong to other components
    // and are set in BuildBot.
    bot.runSpeed = runSpeed;
    bot.walkSpeed = walkSpeed;
    bot.idleYaw = idleYaw;
    bot.movingYaw = movingYaw;
    bot.attackRange = attackRange;
    // One file value feeds two fields, so both start equal: with the default, attackRange and
    // attackRangeAmt are both 30.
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

// Builds the whole object in code, with the template supplying the values that vary between bots.
// Sizes and layers are fixed here, so changing them affects every bot.
GameObject& BuildBot(World& world, const BotTemplate& bot) {
    GameObject& root = world.Create(bot.name);
    root.setTag(std::string(kFleshTag));
    root.setLayer(Layers::Bots);
    root.AddComponent<NetworkView>();
    root.AddComponent<TransformSync>();

    Animator& animator = root.AddComponent<Animator>();
    // The parameter names come from the AI's own constants, so renaming one there carries over to
    // the animator.
    animator.AddParameter(AI::kAnimState, AnimatorParameterType::Int);
    animator.AddParameter(AI::kAttackTrigger, AnimatorParameterType::Trigger);
    root.AddComponent<AnimatorSync>();

    CapsuleCollider& capsule = root.AddComponent<CapsuleCollider>();
    capsule.setRadius(0.4f);
    capsule.setHeight(1.8f);
    // Half the height of 1.8 puts the capsule from 0 to 1.8 above the root, so the root's position
    // is at the bot's feet.
    capsule.setCenter(Vector3(0, 0.9f, 0));
    capsule.setKinematic(true);

    NavAgent& agent = root.AddComponent<NavAgent>();
    // Slightly larger than the capsule, 0.5 against 0.4 in radius and 2.0 against 1.8 in height,
    // so the two sizes should be changed together.
    agent.setRadius(0.5f);
    agent.setHeight(2.0f);

    GameObject& model = world.Create("Model");
    model.transform().SetParent(&root.transform(), false);
    model.setLayer(Layers::Bots);
    GameObject& marker = world.Create("QuestMarker");
    marker.transform().SetParent(&root.transform(), false);
    // Sits 0.6 above the top of the 1.8 high capsule.
    marker.transform().setLocalPosition(Vector3(0, 2.4f, 0));
    marker.SetActive(false);

    SoldierHealth& health = root.AddComponent<SoldierHealth>();
    // Current and maximum hit points take the same value, so a bot starts at full health.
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

// A null content means the shared one, which stops the program if the file is bad. Content passed
// in directly, such as a parsed test document, is used as it is.
void RegisterBotTemplates(Device& device, std::shared_ptr<const BotContent> content) {
    if (!content) content = BotContent::Shared();
    for (const BotTemplate& bot : content->bots) {
        // The callback outlives this loop and refers to the bot inside the content's vector.
        // Capturing the shared pointer by value keeps that vector alive for as long as the
        // callback exists; without it the reference would dangle once the caller let go of its
        // content.
        device.templates().Register(
            bot.name, [content, &bot](World& w) -> GameObject& { return BuildBot(w, bot); });
    }
}

}  // namespace pinehunt

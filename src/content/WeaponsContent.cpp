// Reading and checking data/weapons.json. Each value is read through its path, such as
// "weapons[3].maxAmmo", so a refusal names exactly the field that is wrong.

#include "content/WeaponsContent.h"

#include <fmt/format.h>

#include <mutex>
#include <set>

#include "platform/engine/ContentPaths.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

namespace {

using JsonFields::FieldError;
using JsonFields::ObjectReader;
using Json = JsonFields::json;

// Bounds that hold every weapon a player could carry; far beyond them is a typo.
constexpr int32_t kMaxWeaponNumber = 1000;
// Shared by clip size, reserve and starting counts, so each may be 0 to 100000.
constexpr int32_t kMaxRounds = 100000;
constexpr float kMaxRange = 10000;
constexpr float kMaxDamage = 1000000;
// Bounds both fireRate and reloadTime, so neither may exceed 60.
constexpr float kMaxSeconds = 60;

// Reads one weapon in two passes: first each field against its own range, then the weapon as a
// whole, where fields are judged together. `path` is the weapon's place in the file, such as
// "weapons[3]".
WeaponDefinition ReadWeapon(const Json& w, const std::string& path) {
    ObjectReader r(w, path);
    WeaponDefinition d;
    d.name = r.NonEmptyString("name");
    d.weaponNumber = r.Int("weaponNumber", 0, kMaxWeaponNumber);
    // Optional fields keep the definition's default when absent; present ones must be sound.
    if (r.Has("unarmed")) d.unarmed = r.Bool("unarmed");
    if (r.Has("startOwned")) d.startOwned = r.Bool("startOwned");
    if (r.Has("range")) d.range = r.Number("range", 0, kMaxRange);
    if (r.Has("damage")) d.damage = r.Number("damage", 0, kMaxDamage);
    if (r.Has("fireRate")) d.fireRate = r.Number("fireRate", 0, kMaxSeconds);
    if (r.Has("firesRay")) d.firesRay = r.Bool("firesRay");
    if (r.Has("nonReloadWeapon")) d.nonReloadWeapon = r.Bool("nonReloadWeapon");
    if (r.Has("bulletsPerClip")) d.bulletsPerClip = r.Int("bulletsPerClip", 0, kMaxRounds);
    if (r.Has("maxAmmo")) d.maxAmmo = r.Int("maxAmmo", 0, kMaxRounds);
    if (r.Has("startAmmo")) d.startAmmo = r.Int("startAmmo", 0, kMaxRounds);
    if (r.Has("startBulletsLeft")) d.startBulletsLeft = r.Int("startBulletsLeft", 0, kMaxRounds);
    if (r.Has("reloadTime")) d.reloadTime = r.Number("reloadTime", 0, kMaxSeconds);
    if (r.Has("autoReload")) d.autoReload = r.Bool("autoReload");
    if (r.Has("removeWhenEmpty")) d.removeWhenEmpty = r.Bool("removeWhenEmpty");
    if (r.Has("droppable")) d.droppable = r.Bool("droppable");
    if (r.Has("addsToTotalWeaps")) d.addsToTotalWeaps = r.Bool("addsToTotalWeaps");
    if (r.Has("weaponDropObj")) d.weaponDropObj = r.String("weaponDropObj");
    if (r.Has("fpZoomForTp")) d.fpZoomForTp = r.Bool("fpZoomForTp");
    if (r.Has("fireSound")) d.fireSound.name = r.String("fireSound");
    if (r.Has("reloadSound")) d.reloadSound.name = r.String("reloadSound");
    r.Finish();

    // Asked only after all fields are read, so it judges the file's values together with the
    // defaults that fill the gaps.
    if (std::optional<std::string> problem = d.Problem()) {
        // Problem() names the field first: "field: reason".
        const size_t colon = problem->find(':');
        if (colon == std::string::npos) throw FieldError(path, *problem);
        // For "maxAmmo: too small" the colon is at 7: the first 7 characters give the field, and
        // the text from 9 on, past the colon and the space, gives the reason. A message in another
        // form would be cut wrongly.
        throw FieldError(r.Field(problem->substr(0, colon)), problem->substr(colon + 2));
    }
    // Empty hands are exempt, so slot 0 may stay droppable by default without naming a template.
    if (d.droppable && !d.unarmed && d.weaponDropObj.empty()) {
        throw FieldError(r.Field("weaponDropObj"), "a drop template for a droppable weapon",
                         "nothing");
    }
    return d;
}

// Builds a new object and returns it only when all checks have passed; a refusal leaves by
// FieldError.
std::shared_ptr<WeaponsContent> Read(const Json& root) {
    ObjectReader r(root, "");
    auto content = std::make_shared<WeaponsContent>();
    content->maxWeapons = r.Int("maxWeapons", 1, kMaxWeaponNumber);
    // Asks for at least 11 entries, so that index 10, the grenade slot, exists. It also makes
    // slots[0] below certain to exist.
    const Json& list = r.Array("weapons", WeaponsContent::kGrenadeSlot + 1);
    // A player carries at most one weapon of each slot.
    if (static_cast<size_t>(content->maxWeapons) > list.size()) {
        // With 11 slots, a maxWeapons of 11 is accepted and 12 is refused.
        throw FieldError("maxWeapons", fmt::format("at most the {} weapon slots", list.size()),
                         std::to_string(content->maxWeapons));
    }
    for (size_t i = 0; i < list.size(); ++i)
        content->slots.push_back(ReadWeapon(list[i], r.Item("weapons", i)));
    r.Finish();
    if (!content->slots[0].unarmed) {
        throw FieldError("weapons[0].unarmed", "true (slot 0 is empty hands)", "false");
    }
    return content;
}

}  // namespace

// The set only remembers what was seen, while the vector keeps slot order: templates A, B, A give
// A, B. A slot counts when it names a template; the droppable flag is not consulted.
std::vector<std::string> WeaponsContent::DropTemplates() const {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const WeaponDefinition& d : slots) {
        if (!d.weaponDropObj.empty() && seen.insert(d.weaponDropObj).second) {
            out.push_back(d.weaponDropObj);
        }
    }
    return out;
}

void WeaponsContent::Fill(WeaponSet& weapons) const {
    // A slot's number is its position in the set. With one slot already there, the file's slot 0
    // would land at 1 and the grenades at 11, so the program stops instead.
    if (weapons.slotCount() != 0) {
        Fatal("weapons are added to a weapon set that already has slots");
    }
    weapons.maxWeapons = maxWeapons;
    for (const WeaponDefinition& d : slots)
        weapons.AddWeapon(d);
    // Comes after the last AddWeapon so that the count covers all the slots.
    weapons.RecountWeapons();
}

WeaponsContentLoad ParseWeaponsContent(std::string_view json, std::string_view source) {
    std::shared_ptr<WeaponsContent> content;
    // `content` is assigned only when Read returns, so it is still null after a refusal.
    if (std::optional<std::string> error = JsonFields::ReadDocument(
            json, source, [&](const Json& root) { content = Read(root); })) {
        return WeaponsContentLoad{nullptr, std::move(*error)};
    }
    return WeaponsContentLoad{std::move(content), ""};
}

// An unreadable file and a refused one come back the same way, as null content with a message. The
// path serves as the source name, so the message tells which file was meant.
WeaponsContentLoad LoadWeaponsContent(const std::filesystem::path& path) {
    const std::optional<std::string> text = ContentPaths::ReadText(path);
    if (!text) return WeaponsContentLoad{nullptr, ContentPaths::CannotRead(path)};
    return ParseWeaponsContent(*text, path.string());
}

std::filesystem::path WeaponsContent::DefaultPath() {
    // The process-wide default root: the weapons are shared by all devices.
    return ContentPaths::DefaultRoot() / "data" / "weapons.json";
}

// Each caller gets its own shared pointer to the same object, which is const because every device
// in the process uses it.
std::shared_ptr<const WeaponsContent> WeaponsContent::Shared() {
    // Process-wide immutable content, loaded once.
    static std::once_flag once;
    static std::shared_ptr<const WeaponsContent> content;
    // A second thread waits here until the first has loaded the file, so none can return a null
    // pointer.
    std::call_once(once, [] {
        WeaponsContentLoad load = LoadWeaponsContent(DefaultPath());
        if (!load) Fatal(load.error);
        content = std::move(load.content);
    });
    return content;
}

}  // namespace pinehunt

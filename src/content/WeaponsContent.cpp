// Reading and checking data/weapons.json. Each value is read through its path, such as
// "weapons[3].maxAmmo", so a refusal names exactly the field that is wrong.

#include "content/WeaponsContent.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/engine/ContentPaths.h"
#include "platform/engine/Log.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

namespace {

using Json = nlohmann::json;

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw ContentError("field '" + path + "' " + what);
}

const Json& Require(const Json& object, const std::string& path, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) Fail(path.empty() ? std::string(key) : path + "." + key, "is missing");
    return *it;
}

int ReadInt(const Json& v, const std::string& path) {
    if (!v.is_number_integer()) Fail(path, "must be a whole number");
    const auto n = v.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
        Fail(path, "is out of range");
    }
    return static_cast<int>(n);
}

float ReadFloat(const Json& v, const std::string& path) {
    if (!v.is_number()) Fail(path, "must be a number");
    return v.get<float>();
}

bool ReadBool(const Json& v, const std::string& path) {
    if (!v.is_boolean()) Fail(path, "must be true or false");
    return v.get<bool>();
}

std::string ReadString(const Json& v, const std::string& path) {
    if (!v.is_string()) Fail(path, "must be a text");
    return v.get<std::string>();
}

// Optional fields keep the definition's default when absent; present ones must be sound.
template <typename T, typename Reader>
void Optional(const Json& object, const std::string& path, const char* key, T& out, Reader read) {
    auto it = object.find(key);
    if (it != object.end()) out = read(*it, path + "." + key);
}

const std::set<std::string>& KnownFields() {
    static const std::set<std::string> known = {"name",
                                                "weaponNumber",
                                                "unarmed",
                                                "startOwned",
                                                "range",
                                                "damage",
                                                "fireRate",
                                                "firesRay",
                                                "nonReloadWeapon",
                                                "bulletsPerClip",
                                                "maxAmmo",
                                                "startAmmo",
                                                "startBulletsLeft",
                                                "reloadTime",
                                                "autoReload",
                                                "removeWhenEmpty",
                                                "droppable",
                                                "addsToTotalWeaps",
                                                "weaponDropObj",
                                                "fireSound",
                                                "reloadSound",
                                                "fpZoomForTp"};
    return known;
}

WeaponDefinition ReadWeapon(const Json& w, const std::string& path) {
    if (!w.is_object()) Fail(path, "must be an object");
    for (auto it = w.begin(); it != w.end(); ++it) {
        if (KnownFields().count(it.key()) == 0)
            Fail(path + "." + it.key(), "is not a weapon field");
    }
    WeaponDefinition d;
    d.name = ReadString(Require(w, path, "name"), path + ".name");
    if (d.name.empty()) Fail(path + ".name", "must not be empty");
    d.weaponNumber = ReadInt(Require(w, path, "weaponNumber"), path + ".weaponNumber");
    Optional(w, path, "unarmed", d.unarmed, ReadBool);
    Optional(w, path, "startOwned", d.startOwned, ReadBool);
    Optional(w, path, "range", d.range, ReadFloat);
    Optional(w, path, "damage", d.damage, ReadFloat);
    Optional(w, path, "fireRate", d.fireRate, ReadFloat);
    Optional(w, path, "firesRay", d.firesRay, ReadBool);
    Optional(w, path, "nonReloadWeapon", d.nonReloadWeapon, ReadBool);
    Optional(w, path, "bulletsPerClip", d.bulletsPerClip, ReadInt);
    Optional(w, path, "maxAmmo", d.maxAmmo, ReadInt);
    Optional(w, path, "startAmmo", d.startAmmo, ReadInt);
    Optional(w, path, "startBulletsLeft", d.startBulletsLeft, ReadInt);
    Optional(w, path, "reloadTime", d.reloadTime, ReadFloat);
    Optional(w, path, "autoReload", d.autoReload, ReadBool);
    Optional(w, path, "removeWhenEmpty", d.removeWhenEmpty, ReadBool);
    Optional(w, path, "droppable", d.droppable, ReadBool);
    Optional(w, path, "addsToTotalWeaps", d.addsToTotalWeaps, ReadBool);
    Optional(w, path, "weaponDropObj", d.weaponDropObj, ReadString);
    Optional(w, path, "fpZoomForTp", d.fpZoomForTp, ReadBool);
    std::string sound;
    Optional(w, path, "fireSound", sound, ReadString);
    d.fireSound.name = sound;
    sound.clear();
    Optional(w, path, "reloadSound", sound, ReadString);
    d.reloadSound.name = sound;

    if (std::optional<std::string> problem = d.Problem()) {
        // Problem() names the field first: "field: reason".
        const size_t colon = problem->find(':');
        if (colon == std::string::npos) Fail(path, *problem);
        Fail(path + "." + problem->substr(0, colon), problem->substr(colon + 2));
    }
    if (d.droppable && !d.unarmed && d.weaponDropObj.empty()) {
        Fail(path + ".weaponDropObj", "is missing for a droppable weapon");
    }
    return d;
}

std::shared_ptr<WeaponsContent> Read(const Json& root) {
    if (!root.is_object()) throw ContentError("must hold a JSON object at the top");
    auto content = std::make_shared<WeaponsContent>();
    content->maxWeapons = ReadInt(Require(root, "", "maxWeapons"), "maxWeapons");
    if (content->maxWeapons < 1) Fail("maxWeapons", "must be at least 1");
    const Json& list = Require(root, "", "weapons");
    if (!list.is_array()) Fail("weapons", "must be a list");
    if (list.size() <= static_cast<size_t>(WeaponsContent::kGrenadeSlot)) {
        Fail("weapons", "needs a slot " + std::to_string(WeaponsContent::kGrenadeSlot) +
                            " (the grenades), has " + std::to_string(list.size()) + " slots");
    }
    for (size_t i = 0; i < list.size(); ++i) {
        content->slots.push_back(ReadWeapon(list[i], "weapons[" + std::to_string(i) + "]"));
    }
    if (!content->slots[0].unarmed)
        Fail("weapons[0].unarmed", "must be true: slot 0 is empty hands");
    return content;
}

}  // namespace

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
    if (weapons.slotCount() != 0) {
        Fatal("weapons are added to a weapon set that already has slots");
    }
    weapons.maxWeapons = maxWeapons;
    for (const WeaponDefinition& d : slots)
        weapons.AddWeapon(d);
    weapons.RecountWeapons();
}

WeaponsContentLoad ParseWeaponsContent(std::string_view json, std::string_view source) {
    try {
        Json root = Json::parse(json);
        return WeaponsContentLoad{Read(root), ""};
    } catch (const ContentError& e) {
        return WeaponsContentLoad{nullptr, std::string(source) + ": " + e.what()};
    } catch (const Json::exception& e) {
        return WeaponsContentLoad{nullptr,
                                  std::string(source) + ": not valid JSON (" + e.what() + ")"};
    }
}

WeaponsContentLoad LoadWeaponsContent(const std::filesystem::path& path) {
    const std::optional<std::string> text = ContentPaths::ReadText(path);
    if (!text) return WeaponsContentLoad{nullptr, ContentPaths::CannotRead(path)};
    return ParseWeaponsContent(*text, path.string());
}

std::filesystem::path WeaponsContent::DefaultPath() {
    // The process-wide default root: the weapons are shared by all devices.
    return ContentPaths::DefaultRoot() / "data" / "weapons.json";
}

std::shared_ptr<const WeaponsContent> WeaponsContent::Shared() {
    // Process-wide immutable content, loaded once.
    static std::once_flag once;
    static std::shared_ptr<const WeaponsContent> content;
    std::call_once(once, [] {
        WeaponsContentLoad load = LoadWeaponsContent(DefaultPath());
        if (!load) Fatal(load.error);
        content = std::move(load.content);
    });
    return content;
}

}  // namespace pinehunt

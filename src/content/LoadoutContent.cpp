/*
 * Turns the three loadout JSON texts into one checked LoadoutData, or into an error message naming
 * the source and field at fault. Data flows from file text through ParseRefusingDuplicates into a
 * json tree, and the Read functions then walk that tree with ObjectReader, throwing FieldError at
 * the first rule broken. ReadFile puts the source name in front of that message, and
 * ParseLoadoutContent turns the exception into a returned error. Camouflages must be read before
 * weapons, and weapons before trials, because each later step checks its numbers against what the
 * earlier one produced.
 */
#include "content/LoadoutContent.h"

#include <fmt/format.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <type_traits>
#include <vector>

#include "platform/engine/ContentPaths.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"

namespace pinehunt {

namespace {

using JsonFields::FieldError;
using JsonFields::ObjectReader;
using nlohmann::json;

// Upper bounds the readers accept. kMaxSlot bounds list numbers as well as match slots: with
// CheckPosition demanding number i at position i, a numbered list can hold at most 64 entries (0
// to 63).
constexpr int32_t kMaxPrice = 10000000;
constexpr int32_t kMaxStat = 1000;
constexpr int32_t kMaxSlot = 63;
constexpr int32_t kMaxMaterialSlots = 16;

// A key given twice in one object would silently keep the last value. The parse walks the
// document keeping where it is, so the refusal names the key's path like the readers do.
json ParseRefusingDuplicates(std::string_view text) {
    // One open object or array. The stack of frames mirrors the nesting at the parser's current
    // point, so a path can be built from it without looking at the finished tree.
    struct Frame {
        bool array = false;
        size_t index = 0;  // the element being read, in an array
        std::string key;   // the member being read, in an object
        std::set<std::string> keys;
    };
    std::vector<Frame> open;
    std::string repeated;
    // Joins the position of each enclosing frame, leaving out the innermost, whose place the key
    // itself takes. With frames at member "weapons", element 3, member "CamoSetting", element 1
    // and the current object, key "camoIndex" gives "weapons[3].CamoSetting[1].camoIndex".
    auto pathOf = [&](const std::string& key) {
        std::string path;
        for (size_t i = 0; i + 1 < open.size(); ++i) {
            if (open[i].array) {
                path += fmt::format("[{}]", open[i].index);
            } else {
                path += (path.empty() ? "" : ".") + open[i].key;
            }
        }
        return path + (path.empty() ? "" : ".") + key;
    };
    // Moves on to the next element if the innermost open container is an array. Inside an object
    // it does nothing, since the key event tracks the place there.
    auto elementDone = [&] {
        if (!open.empty() && open.back().array) ++open.back().index;
    };
    json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                open.push_back(Frame{});
                break;
            case json::parse_event_t::array_start:
                open.emplace_back();
                open.back().array = true;
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!open.empty()) open.pop_back();
                // Runs after the pop because the container just closed may itself be an element of
                // the array around it: closing the object at weapons[0] moves that array's index
                // to 1.
                elementDone();
                break;
            case json::parse_event_t::key:
                if (!open.empty()) {
                    Frame& f = open.back();
                    f.key = parsed.get<std::string>();
                    // Only the first repeat is kept, so the message points at the earliest one in
                    // the text. The path has to be built here, while the frames still describe
                    // this spot.
                    if (!f.keys.insert(f.key).second && repeated.empty()) repeated = pathOf(f.key);
                }
                break;
            case json::parse_event_t::value:
                elementDone();
                break;
        }
        // True keeps the parsed value in the tree; the callback only watches and filters nothing
        // out.
        return true;
    };
    json root = json::parse(text, check);
    // Thrown once the whole text has parsed, so a syntax error anywhere in the file is reported
    // ahead of a repeated key.
    if (!repeated.empty()) throw FieldError(repeated, "given twice in one object");
    return root;
}

// Entry `i` of a numbered list must carry number `i`.
void CheckPosition(ObjectReader& r, const char* name, int32_t value, size_t position) {
    // Later code can therefore use an entry's number directly as its index, as ReadTrial does with
    // weaponIndexMenu.
    if (value != static_cast<int32_t>(position)) {
        throw FieldError(r.Field(name),
                         fmt::format("must be {}: entries are listed in number order", position));
    }
}

// Reads a list of whole numbers, each from `min` to `max` inclusive; an empty list is accepted. A
// value written as 3.0 is refused, since the JSON library holds it as a floating-point number.
std::vector<int32_t> Ints(ObjectReader& r, const char* name, int32_t min, int32_t max) {
    const json& list = r.Array(name);
    std::vector<int32_t> out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_number_integer())
            throw FieldError(r.Item(name, i), "expected a whole number");
        // Compared at 64 bits before narrowing: 4294967296 cut to 32 bits would become 0 and pass
        // as a valid index.
        const auto n = list[i].get<int64_t>();
        if (n < min || n > max) {
            throw FieldError(r.Item(name, i),
                             fmt::format("expected a number from {} to {}", min, max));
        }
        out.push_back(static_cast<int32_t>(n));
    }
    return out;
}

// A file that is one list `name` of objects, each read by `readEntry(reader, position)` and
// checked for unknown fields; `emptyMessage` refuses an empty list.
template <typename ReadEntry>
auto ReadObjectList(const json& root, const char* name, const char* emptyMessage,
                    ReadEntry&& readEntry) {
    ObjectReader top(root, "");
    const json& list = top.Array(name);
    // The element type is whatever `readEntry` returns, so one function serves characters and
    // camouflages alike.
    std::vector<std::invoke_result_t<ReadEntry&, ObjectReader&, size_t>> out;
    for (size_t i = 0; i < list.size(); ++i) {
        ObjectReader r(list[i], top.Item(name, i));
        auto entry = readEntry(r, i);
        // Must follow readEntry, because a field counts as known only once it has been read. For
        // the same reason a reader has to ask for every field its entry may carry, even one it
        // does not need.
        r.Finish();
        out.push_back(std::move(entry));
    }
    if (out.empty()) throw FieldError(name, emptyMessage);
    top.Finish();
    return out;
}

// --- characters.json -----------------------------------------------------------------------

std::vector<CharacterData> ReadCharacters(const json& root) {
    return ReadObjectList(root, "characters", "needs at least one character",
                          [](ObjectReader& r, size_t i) {
                              CharacterData c;
                              c.characterIndex = r.Int("characterIndex", 0, kMaxSlot);
                              CheckPosition(r, "characterIndex", c.characterIndex, i);
                              c.unlockedByDefault = r.Bool("unlockedByDefault");
                              c.unlockedByReward = r.Bool("unlockedByReward");
                              // The range starts at -1, so a price may be -1 or anything from 0 up
                              // to kMaxPrice; the same holds for the weapon and camouflage prices
                              // below.
                              c.coinPrice = r.Int("coinPrice", -1, kMaxPrice);
                              c.modelName = r.NonEmptyString("model");
                              return c;
                          });
}

// --- camouflages.json ----------------------------------------------------------------------

std::vector<CamouflageData> ReadCamouflages(const json& root) {
    return ReadObjectList(
        root, "camouflages", "needs at least camouflage 0", [](ObjectReader& r, size_t i) {
            CamouflageData c;
            c.camoIndex = r.Int("camoIndex", 0, kMaxSlot);
            CheckPosition(r, "camoIndex", c.camoIndex, i);
            c.name = r.NonEmptyString("name");
            c.material = r.String("material");
            // Camouflage 0 and the others follow opposite rules for `material`, so it is read with
            // String, which lets an empty text through, and then judged by position.
            if (i == 0 && !c.material.empty()) {
                throw FieldError(r.Field("material"),
                                 "must be empty: camouflage 0 is each weapon's own look");
            }
            if (i != 0 && c.material.empty())
                throw FieldError(r.Field("material"), "must not be empty");
            c.picture = r.NonEmptyString("picture");
            return c;
        });
}

// --- menuweapons.json ----------------------------------------------------------------------

WeaponRendererInfo ReadRenderer(const json& value, const std::string& path) {
    // Reads one renderer of a weapon model. `materialSlots` has to be read first, as it sets the
    // range for `materialIndexs`: with 3 slots the listed indices may run from 0 to 2.
    ObjectReader r(value, path);
    WeaponRendererInfo info;
    info.name = r.NonEmptyString("name");
    info.materialSlots = r.Int("materialSlots", 1, kMaxMaterialSlots);
    info.materialIndexs = Ints(r, "materialIndexs", 0, info.materialSlots - 1);
    info.defualtMaterial = r.Strings("defualtMaterial");
    // An empty index list still needs one default material. Otherwise the two lists run in
    // parallel: indices [0, 2] need exactly two materials, the second belonging to slot 2.
    const size_t wanted = info.materialIndexs.empty() ? 1 : info.materialIndexs.size();
    if (info.defualtMaterial.size() != wanted) {
        throw FieldError(r.Field("defualtMaterial"),
                         fmt::format("needs {} material(s), one per listed slot", wanted));
    }
    for (size_t j = 0; j < info.defualtMaterial.size(); ++j) {
        if (info.defualtMaterial[j].empty())
            throw FieldError(r.Item("defualtMaterial", j), "must not be empty");
    }
    r.Finish();
    return info;
}

// Reads a weapon's model with its renderers and per-camouflage effects. `camouflages` is the size
// of the camouflage table, which ReadCamouflages guarantees is at least 1, so the index range
// below is never empty.
WeaponModelData ReadModel(const json& value, const std::string& path, size_t camouflages) {
    ObjectReader r(value, path);
    WeaponModelData m;
    m.name = r.NonEmptyString("name");
    const json& renderers = r.Array("renderers");
    for (size_t i = 0; i < renderers.size(); ++i)
        m.renderers.push_back(ReadRenderer(renderers[i], r.Item("renderers", i)));
    if (m.renderers.empty()) throw FieldError(r.Field("renderers"), "needs at least one renderer");
    const json& effects = r.Array("meshEffects");
    std::set<int32_t> seen;
    for (size_t i = 0; i < effects.size(); ++i) {
        ObjectReader e(effects[i], r.Item("meshEffects", i));
        WeaponEffectData effect;
        effect.camoIndex = e.Int("camoIndex", 0, static_cast<int32_t>(camouflages) - 1);
        // One effect per camouflage at most, which leaves no question of which entry applies.
        // Camouflages without an effect are fine, and so is an empty `meshEffects` list.
        if (!seen.insert(effect.camoIndex).second)
            throw FieldError(e.Field("camoIndex"), "this camouflage already has an effect");
        effect.meshEffect = e.String("meshEffect");
        effect.particle = e.String("particle");
        e.Finish();
        m.meshEffects.push_back(std::move(effect));
    }
    r.Finish();
    return m;
}

// Reads one camouflage offer of a weapon. The description is a required field even when it is
// empty; only an external unlock needs text in it.
camoSetting ReadCamoSetting(const json& value, const std::string& path, size_t camouflages) {
    ObjectReader r(value, path);
    camoSetting s;
    s.camoIndex = r.Int("camoIndex", 0, static_cast<int32_t>(camouflages) - 1);
    s.camoPrice = r.Int("camoPrice", -1, kMaxPrice);
    s.ExternalUnlock = r.Bool("ExternalUnlock");
    s.UnlockDescription = r.String("UnlockDescription");
    if (s.ExternalUnlock && s.UnlockDescription.empty()) {
        throw FieldError(r.Field("UnlockDescription"),
                         "an external unlock must tell the player how to unlock it");
    }
    r.Finish();
    return s;
}

// Reads one menu weapon. `weaponIndex` is its place in the menu list and must equal `position`,
// while `weaponIndexInInventory` is its match slot, which starts at 1 and need not follow the list
// order.
MenuWeaponData ReadWeapon(const json& value, const std::string& path, size_t position,
                          size_t camouflages) {
    ObjectReader r(value, path);
    MenuWeaponData w;
    w.name = r.NonEmptyString("name");
    w.weaponIndex = r.Int("weaponIndex", 0, kMaxSlot);
    CheckPosition(r, "weaponIndex", w.weaponIndex, position);
    w.weaponType = r.Int("weaponType", 0, 1);
    w.unlockedByDefault = r.Bool("unlockedByDefault");
    w.unlockedByReward = r.Bool("unlockedByReward");
    w.weaponIndexInInventory = r.Int("weaponIndexInInventory", 1, kMaxSlot);
    w.accuracy = r.Int("accuracy", 0, kMaxStat);
    w.range = r.Int("range", 0, kMaxStat);
    w.damage = r.Int("damage", 0, kMaxStat);
    w.coinPrice = r.Int("coinPrice", -1, kMaxPrice);
    const json& camos = r.Array("CamoSetting");
    std::set<int32_t> seen;
    for (size_t i = 0; i < camos.size(); ++i) {
        camoSetting s = ReadCamoSetting(camos[i], r.Item("CamoSetting", i), camouflages);
        // The entry's own reader is already gone here, so the field path is put together by hand.
        if (!seen.insert(s.camoIndex).second) {
            throw FieldError(r.Item("CamoSetting", i) + ".camoIndex", "offered twice");
        }
        w.CamoSetting.push_back(std::move(s));
    }
    if (w.CamoSetting.empty())
        throw FieldError(r.Field("CamoSetting"), "needs at least the default camouflage");
    w.model = ReadModel(r.Object("model"), r.Field("model"), camouflages);
    r.Finish();
    return w;
}

// Reads one trial offer and checks it against the weapons already read. Menu slot, match slot and
// model name are all given in the file, and they must agree: if menu weapon 2 has match slot 5, an
// offer with weaponIndexMenu 2 must give weaponIndexGameplay 5.
TrialWeaponData ReadTrial(const json& value, const std::string& path,
                          const std::vector<MenuWeaponData>& weapons, size_t camouflages) {
    ObjectReader r(value, path);
    TrialWeaponData t;
    t.weaponName = r.NonEmptyString("weaponName");
    t.weaponSprite = r.NonEmptyString("weaponSprite");
    t.weaponIndexMenu = r.Int("weaponIndexMenu", 0, static_cast<int32_t>(weapons.size()) - 1);
    t.weaponIndexGameplay = r.Int("weaponIndexGameplay", 1, kMaxSlot);
    // Indexing is within bounds because weaponIndexMenu was just limited to the list's size.
    if (weapons[static_cast<size_t>(t.weaponIndexMenu)].weaponIndexInInventory !=
        t.weaponIndexGameplay) {
        throw FieldError(r.Field("weaponIndexGameplay"),
                         "must be the match slot of menu weapon weaponIndexMenu");
    }
    t.camoindexs = Ints(r, "camoindexs", 0, static_cast<int32_t>(camouflages) - 1);
    t.weaponModle3d = r.NonEmptyString("weaponModle3d");
    if (t.weaponModle3d != weapons[static_cast<size_t>(t.weaponIndexMenu)].model.name) {
        throw FieldError(r.Field("weaponModle3d"),
                         "must be the model of menu weapon weaponIndexMenu");
    }
    r.Finish();
    return t;
}

// Reads the weapons file into `out`, whose camouflages must already be filled. ReadObjectList does
// not fit, since this file has further top-level fields that its Finish would refuse. When a check
// fails `out` is left partly filled, so the caller has to discard it.
void ReadMenuWeapons(const json& root, LoadoutData& out) {
    ObjectReader top(root, "");
    const size_t camouflages = out.camouflages.size();
    const json& list = top.Array("weapons");
    std::set<int32_t> slots;
    for (size_t i = 0; i < list.size(); ++i) {
        MenuWeaponData w = ReadWeapon(list[i], top.Item("weapons", i), i, camouflages);
        // Match slots are unique across the menu, so a slot leads back to one menu weapon. With
        // slots from 1 to 63, that also caps the list at 63 weapons.
        if (!slots.insert(w.weaponIndexInInventory).second) {
            throw FieldError(top.Item("weapons", i) + ".weaponIndexInInventory",
                             "another menu weapon already uses this match slot");
        }
        out.weapons.push_back(std::move(w));
    }
    // Checked before the trials are read: with no weapons, their weaponIndexMenu range would run
    // from 0 to -1.
    if (out.weapons.empty()) throw FieldError("weapons", "needs at least one weapon");
    out.popupShowRatio = top.Int("popupShowRatio", 1, 1000);
    const json& trials = top.Array("testWeapons");
    for (size_t i = 0; i < trials.size(); ++i)
        out.trialWeapons.push_back(
            ReadTrial(trials[i], top.Item("testWeapons", i), out.weapons, camouflages));
    top.Finish();
}

// Parses one text and passes the tree to `read`. Both kinds of failure leave as a runtime_error
// that starts with `source`, so the caller needs no knowledge of JSON or field errors.
template <typename Fn>
void ReadFile(std::string_view text, std::string_view source, Fn&& read) {
    try {
        read(ParseRefusingDuplicates(text));
    } catch (const json::exception& e) {
        throw std::runtime_error(fmt::format("{}: not valid JSON: {}", source, e.what()));
    } catch (const FieldError& e) {
        throw std::runtime_error(fmt::format("{}: {}", source, e.what()));
    }
}

}  // namespace

// Files are read in dependency order, so when several are faulty the camouflage file's error is
// the one returned. `content` is published only after all three succeed; on failure it stays null
// and the result tests false.
LoadoutContentLoad ParseLoadoutContent(const LoadoutSources& text, const LoadoutSources& names) {
    LoadoutContentLoad result;
    try {
        auto content = std::make_shared<LoadoutData>();
        ReadFile(text.camouflages, names.camouflages,
                 [&](const json& root) { content->camouflages = ReadCamouflages(root); });
        ReadFile(text.characters, names.characters,
                 [&](const json& root) { content->characters = ReadCharacters(root); });
        ReadFile(text.weapons, names.weapons,
                 [&](const json& root) { ReadMenuWeapons(root, *content); });
        result.content = std::move(content);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

// The order of `files` must match the member order of LoadoutSources (characters, weapons,
// camouflages), because both arguments at the end are filled by position.
LoadoutContentLoad LoadLoadoutContent(const std::filesystem::path& dataDir) {
    const std::filesystem::path files[] = {
        dataDir / "characters.json", dataDir / "menuweapons.json", dataDir / "camouflages.json"};
    std::string texts[3];
    for (size_t i = 0; i < 3; ++i) {
        std::optional<std::string> text = ContentPaths::ReadText(files[i]);
        if (!text) {
            LoadoutContentLoad result;
            result.error = ContentPaths::CannotRead(files[i]);
            return result;
        }
        texts[i] = std::move(*text);
    }
    // LoadoutSources holds only views, so the path strings need an owner that lives until parsing
    // returns; views of the temporaries from string() would dangle.
    const std::string names[] = {files[0].string(), files[1].string(), files[2].string()};
    return ParseLoadoutContent({texts[0], texts[1], texts[2]}, {names[0], names[1], names[2]});
}

// Concurrent first callers wait in call_once until the one load is done. The static pointer is not
// replaced afterwards, so the returned reference can be kept while the program runs.
const LoadoutData& SharedLoadoutContent() {
    static std::once_flag once;
    static std::shared_ptr<const LoadoutData> shared;
    std::call_once(once, [] {
        LoadoutContentLoad result = LoadLoadoutContent(ContentPaths::DataDir());
        if (!result) Fatal(result.error);
        shared = std::move(result.content);
    });
    return *shared;
}

}  // namespace pinehunt

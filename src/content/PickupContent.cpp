/*
 * Turns the pickup JSON into a checked PickupContent and builds game objects from it.
 * ParsePickupContent hands the document root to Read and returns either content or a message;
 * SharedPickupContent does this once for the whole process. RegisterPickupTemplates then gives the
 * device a builder for each item and each distinct weapon drop name, while AddPickupsToMatch fills
 * the match scene. The two are joined by name: MapPickups asks the network client for a drop by
 * its template name, so registration has to come before the match starts. WeaponsContent serves
 * both halves, first to check map weapon numbers and later to supply drop names and start
 * ammunition.
 */
#include "content/PickupContent.h"

#include <mutex>
#include <set>

#include "combat/AmmoPickup.h"
#include "combat/AmmoText.h"
#include "combat/HealthPickup.h"
#include "combat/PickupPorts.h"
#include "combat/PickupPrompt.h"
#include "combat/WeaponPickup.h"
#include "content/ForestMap.h"
#include "content/LoadoutContent.h"
#include "content/WeaponsContent.h"
#include "match/UIManager.h"
#include "menu/WeaponCamoApplyInfo.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/player/ShotRay.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"

namespace pinehunt {

namespace {

using JsonFields::FieldError;
using JsonFields::ObjectReader;
using json = nlohmann::json;

// Bounds for the numbers in the file. They are passed to the field readers, so a value outside
// them is refused at load instead of reaching a component. kMapExtent bounds x and z in both
// directions.
constexpr int kMaxCount = 99;
constexpr int kMaxAmmoToAdd = 1000;
constexpr float kMapExtent = 10000;
constexpr float kRestHeight = 0.2f;  // a pickup lies this far above the ground

// Kinds live only while the file is read; afterwards they are flags. A new kind therefore needs an
// entry here, a row in kKinds with its text in the file, a case in SetKind, a flag in
// ItemPickupTemplate and a copy in BuildItemPickup.
enum class Kind { HealKit, Trap, Goggle, Bait, Bullet, Geranade, Food, Drink };
constexpr std::pair<const char*, Kind> kKinds[] = {
    {"HealKit", Kind::HealKit}, {"Trap", Kind::Trap},     {"Goggle", Kind::Goggle},
    {"Bait", Kind::Bait},       {"Bullet", Kind::Bullet}, {"Geranade", Kind::Geranade},
    {"Food", Kind::Food},       {"Drink", Kind::Drink},
};

// Reads from the object the caller has already opened and leaves Finish to the caller, because the
// same object can hold other fields: an item also has its kinds and counts, the ammunition box its
// ammoToAdd.
PickupLook ReadLook(ObjectReader& r) {
    PickupLook look;
    look.pickupSound = AudioClip{r.NonEmptyString("pickupSound"), 1};
    look.fullSound = AudioClip{r.NonEmptyString("fullSound"), 1};
    look.reticle = r.NonEmptyString("reticle");
    return look;
}

// Sets one flag and leaves the rest alone, so calls add up: the list ["Food", "Drink"] ends with
// both flags true, and naming a kind twice changes nothing.
void SetKind(ItemPickupTemplate& t, Kind kind) {
    switch (kind) {
        case Kind::HealKit:
            t.HealKit = true;
            break;
        case Kind::Trap:
            t.Trap = true;
            break;
        case Kind::Goggle:
            t.Goggle = true;
            break;
        case Kind::Bait:
            t.Bait = true;
            break;
        case Kind::Bullet:
            t.Bullet = true;
            break;
        case Kind::Geranade:
            t.Geranade = true;
            break;
        case Kind::Food:
            t.Food = true;
            break;
        case Kind::Drink:
            t.Drink = true;
            break;
    }
}

ItemPickupTemplate ReadItem(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    ItemPickupTemplate t;
    t.name = r.NonEmptyString("template");
    // The 1 demands at least one kind, so no template is left with all its flags false.
    const json& kinds = r.Array("kinds", 1);
    for (size_t i = 0; i < kinds.size(); ++i)
        SetKind(t, JsonFields::ValueOneOf(kinds[i], r.Item("kinds", i), kKinds));
    t.doRandom = r.Bool("doRandom");
    t.itemCount = r.Int("itemCount", 1, kMaxCount);
    t.ammoToAdd = r.Int("ammoToAdd", 1, kMaxAmmoToAdd);
    t.look = ReadLook(r);
    // Finish comes after the last read, since it closes the check of this object's fields; a field
    // read after it would count as unknown.
    r.Finish();
    return t;
}

// Leaves Finish to the caller like ReadLook: a map weapon's object carries weaponNumber next to
// its place, a map ammunition box's object holds the place alone. The yaw is in degrees.
GroundPlace ReadPlace(ObjectReader& r) {
    GroundPlace p;
    p.x = r.Number("x", -kMapExtent, kMapExtent);
    p.z = r.Number("z", -kMapExtent, kMapExtent);
    p.yaw = r.Number("yaw", -360, 360);
    return p;
}

// The first slot with the number decides; a later slot with the same number is not tried.
// DropTemplateOf searches in the same order, so a number accepted here gives a non-empty template
// name there. Keep the two searches alike.
bool DroppableNumber(const WeaponsContent& weapons, int number) {
    for (const WeaponDefinition& d : weapons.slots) {
        if (d.weaponNumber == number) return d.droppable && !d.weaponDropObj.empty();
    }
    return false;
}

// Throws FieldError at the first fault it finds, for ReadDocument to turn into a message. The
// content is returned only when every section has been read, so the caller never sees a
// half-filled one.
std::shared_ptr<PickupContent> Read(const json& root, const WeaponsContent& weapons) {
    ObjectReader r(root, "");
    auto content = std::make_shared<PickupContent>();
    const json& items = r.Array("itemPickups", 1);
    std::set<std::string> names;
    for (size_t i = 0; i < items.size(); ++i) {
        ItemPickupTemplate t = ReadItem(items[i], r.Item("itemPickups", i));
        // The name is the key both for PickupContent::Item and for the template registry, so it
        // must be unique. If entries 0 and 2 share a name, the insert fails at 2 and the error
        // points at that later entry.
        if (!names.insert(t.name).second) {
            throw FieldError(r.Item("itemPickups", i) + ".template", "a template named once",
                             '"' + t.name + "\" again");
        }
        content->items.push_back(std::move(t));
    }
    {
        // The section's name is passed as the path, so an error inside it names the full field.
        // The braces end the reader with its section.
        ObjectReader drops(r.Object("weaponDrops"), "weaponDrops");
        content->weaponDrops = ReadLook(drops);
        drops.Finish();
    }
    {
        ObjectReader box(r.Object("ammoBox"), "ammoBox");
        content->ammoBoxAmmo = box.Int("ammoToAdd", 1, kMaxAmmoToAdd);
        content->ammoBox = ReadLook(box);
        box.Finish();
    }
    const json& mapWeapons = r.Array("mapWeapons");
    for (size_t i = 0; i < mapWeapons.size(); ++i) {
        ObjectReader w(mapWeapons[i], r.Item("mapWeapons", i));
        MapWeapon m;
        m.weaponNumber = w.Int("weaponNumber", 0, 1000);
        // The range check alone would let through a number that no weapon has. MapPickups later
        // needs a drop template for it, so such a number fails here at load and not in the middle
        // of a match.
        if (!DroppableNumber(weapons, m.weaponNumber)) {
            throw FieldError(w.Field("weaponNumber"), "the number of a droppable weapon",
                             std::to_string(m.weaponNumber));
        }
        m.place = ReadPlace(w);
        w.Finish();
        content->mapWeapons.push_back(m);
    }
    const json& boxes = r.Array("mapAmmoBoxes");
    for (size_t i = 0; i < boxes.size(); ++i) {
        ObjectReader b(boxes[i], r.Item("mapAmmoBoxes", i));
        content->mapAmmoBoxes.push_back(ReadPlace(b));
        b.Finish();
    }
    r.Finish();
    return content;
}

// --- Templates ------------------------------------------------------------------------------

GameObject& UsableBox(World& world, const std::string& name, Vector3 size) {
    // Common base of item pickups, weapon drops and ammunition boxes, so that the tag and layer
    // cannot differ between them. The collider is kinematic: physics does not move it, and the
    // object rests where its creator puts it. Place and parent are left to the caller.
    GameObject& object = world.Create(name);
    object.setTag(std::string(kUsableTag));
    object.setLayer(Layers::Usable);
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.setSize(size);
    box.setKinematic(true);
    return object;
}

// Copies the template field by field, so a new field in ItemPickupTemplate has no effect until it
// is copied here too. The NetworkView is there because the item is created as a room object shared
// by the clients, unlike the ammunition boxes.
GameObject& BuildItemPickup(World& world, const ItemPickupTemplate& t) {
    GameObject& item = UsableBox(world, t.name, Vector3(0.5f));
    item.AddComponent<NetworkView>();
    HealthPickup& pickup = item.AddComponent<HealthPickup>();
    pickup.HealKit = t.HealKit;
    pickup.Trap = t.Trap;
    pickup.Goggle = t.Goggle;
    pickup.Bait = t.Bait;
    pickup.Bullet = t.Bullet;
    pickup.Geranade = t.Geranade;
    pickup.Food = t.Food;
    pickup.Drink = t.Drink;
    pickup.doRandom = t.doRandom;
    pickup.itemCount = t.itemCount;
    pickup.ammoToAdd = t.ammoToAdd;
    pickup.pickupSound = t.look.pickupSound;
    pickup.fullSound = t.look.fullSound;
    pickup.healthPickupReticle = t.look.reticle;
    return item;
}

// `slot` is the weapon's index in WeaponsContent::slots, not its weaponNumber. The loadout is
// asked by index, while the pickup carries the number; the two may differ, so don't swap them.
GameObject& BuildWeaponDrop(World& world, const std::string& name, const WeaponDefinition& weapon,
                            int slot, const PickupLook& look) {
    GameObject& drop = UsableBox(world, name, Vector3(1.2f, 0.3f, 0.3f));
    drop.AddComponent<NetworkView>();
    WeaponPickup& pickup = drop.AddComponent<WeaponPickup>();
    pickup.weaponNumber = weapon.weaponNumber;
    pickup.ammo = weapon.startAmmo;
    pickup.bulletLeft = weapon.startBulletsLeft;
    pickup.pickupSound = look.pickupSound;
    pickup.fullSound = look.fullSound;
    pickup.weaponPickupReticle = look.reticle;
    // The model the camouflage is painted on, when the loadout shows this weapon.
    DressDroppedWeapon(drop, SharedLoadoutContent(), slot);
    return drop;
}

// Gives an empty string for an unknown number. For the map's weapons that does not occur, because
// Read has already refused numbers without a droppable weapon.
std::string DropTemplateOf(const WeaponsContent& weapons, int weaponNumber) {
    for (const WeaponDefinition& d : weapons.slots)
        if (d.weaponNumber == weaponNumber) return d.weaponDropObj;
    return {};
}

// Takes the ground point under x and z and lifts it by kRestHeight: ground at height 3.0 puts the
// pickup at 3.2.
Vector3 OnGround(const GroundPlace& p) {
    return ForestMap::Shared().OnGround(p.x, p.z) + Vector3(0, kRestHeight, 0);
}

// The scene's pickups: the master lays the map's weapons out once, when the match starts
// (a client that becomes master later repeats nothing: they are room objects already);
// dropped weapons are painted through it while the scene lives.
class MapPickups : public Component, public DropCamouflagePort {
  public:
    // The port is bound only while this component is enabled, and OnDisable releases it, so the
    // port does not keep pointing at an object that is gone.
    void OnEnable() override { dropCamouflagePort.Bind(*this, *this); }
    void OnDisable() override { dropCamouflagePort.Unbind(*this); }
    void Start() override {
        NetworkClient& client = NetworkClient::Current();
        // Start runs on every client, but a room object appears for all of them. Without the
        // master check, a match of four clients would get four copies of each weapon. Outside a
        // room nothing is laid out.
        if (!client.inRoom() || !client.isMasterClient()) return;
        const PickupContent& content = SharedPickupContent();
        const auto weapons = WeaponsContent::Shared();
        for (const MapWeapon& w : content.mapWeapons) {
            const std::string drop = DropTemplateOf(*weapons, w.weaponNumber);
            // A failed creation is logged and the loop goes on, so one bad weapon does not cost
            // the map the others.
            if (client.InstantiateRoomObject(drop, OnGround(w.place),
                                             Math::Euler(0, w.place.yaw, 0)) == nullptr) {
                Log::Error("the map weapon '{}' could not be placed", drop);
            }
        }
    }
    // A drop with no WeaponCamoApplyInfo beneath it keeps its look, which is the case when the
    // loadout has no model for that weapon.
    void PaintDrop(GameObject& drop, int camoNumber) override {
        if (auto* model = drop.GetComponentInChildren<WeaponCamoApplyInfo>(true))
            model->ApplyCamoWeaponOnItemDrop(camoNumber);
    }
};

}  // namespace

// Returns a pointer into `items`, or null for an unknown name. It stays valid as long as the
// content lives and `items` is unchanged; for the shared content that is the rest of the process.
const ItemPickupTemplate* PickupContent::Item(std::string_view name) const {
    for (const ItemPickupTemplate& t : items)
        if (t.name == name) return &t;
    return nullptr;
}

PickupContentLoad ParsePickupContent(std::string_view text, const WeaponsContent& weapons,
                                     std::string_view source) {
    PickupContentLoad load;
    std::shared_ptr<PickupContent> content;
    // ReadDocument reports a fault as a message. The parsed content waits in a local variable and
    // moves into the result only when there is none, so `load` holds either content or an error.
    if (auto error = JsonFields::ReadDocument(
            text, source, [&](const json& root) { content = Read(root, weapons); })) {
        load.error = *error;
        return load;
    }
    load.content = std::move(content);
    return load;
}

const PickupContent& SharedPickupContent() {
    static std::once_flag once;
    static std::shared_ptr<const PickupContent> shared;
    // The first caller reads the file while callers on other threads wait. Both failures end in
    // Fatal, so `shared` is set whenever the function returns. The weapons are loaded along the
    // way, as the argument of the parse.
    std::call_once(once, [] {
        const auto file = ContentPaths::DataFile("pickups.json");
        const std::optional<std::string> text = ContentPaths::ReadText(file);
        if (!text) Fatal(ContentPaths::CannotRead(file));
        PickupContentLoad load =
            ParsePickupContent(*text, *WeaponsContent::Shared(), file.filename().string());
        if (!load) Fatal(load.error);
        shared = load.content;
    });
    return *shared;
}

void RegisterPickupTemplates(Device& device) {
    TemplateRegistry& templates = device.templates();
    const PickupContent& content = SharedPickupContent();
    for (const ItemPickupTemplate& t : content.items) {
        // The template is captured by value, so the builder holds its own copy and can run long
        // after this loop.
        templates.Register(t.name, [t](World& w) -> GameObject& { return BuildItemPickup(w, t); });
    }
    const auto weapons = WeaponsContent::Shared();
    std::set<std::string> made;
    for (size_t slot = 0; slot < weapons->slots.size(); ++slot) {
        const WeaponDefinition& d = weapons->slots[slot];
        // Several slots may name the same drop object, and the first one wins: if slots 2 and 5
        // share a name, it is registered once, with the number and ammunition of slot 2. Slots
        // without a drop object are skipped.
        if (d.weaponDropObj.empty() || !made.insert(d.weaponDropObj).second) continue;
        const PickupLook look = content.weaponDrops;
        const int s = static_cast<int>(slot);
        // Capturing `d` copies the WeaponDefinition although `d` is a reference, so the builder
        // does not depend on `weapons` staying alive.
        templates.Register(d.weaponDropObj, [d, s, look](World& w) -> GameObject& {
            return BuildWeaponDrop(w, d.weaponDropObj, d, s, look);
        });
    }
}

// Adds the MapPickups component, places the ammunition boxes and wires the HUD. A missing button
// or counter is logged and the rest is still set up, so the match can run without it.
void AddPickupsToMatch(World& world, UIManager& hud) {
    const PickupContent& content = SharedPickupContent();
    GameObject& holder = world.Create("MapPickups");
    holder.AddComponent<MapPickups>();
    for (size_t i = 0; i < content.mapAmmoBoxes.size(); ++i) {
        const GroundPlace& p = content.mapAmmoBoxes[i];
        // These boxes have no NetworkView: each client builds its own from the same content, so
        // they stand in the same places without any message.
        GameObject& box = UsableBox(world, "AmmoBox" + std::to_string(i), Vector3(0.6f));
        box.transform().SetParent(&holder.transform(), false);
        box.transform().setPosition(OnGround(p));
        box.transform().setRotation(Math::Euler(0, p.yaw, 0));
        AmmoPickup& ammo = box.AddComponent<AmmoPickup>();
        ammo.ammoToAdd = content.ammoBoxAmmo;
        ammo.pickupSound = content.ammoBox.pickupSound;
        ammo.fullSound = content.ammoBox.fullSound;
        ammo.ammoPickupReticle = content.ammoBox.reticle;
    }
    if (GameObject* use = hud.weaponPickUpButtton.get()) {
        if (Button* press = use->GetComponent<Button>())
            press->onClick.AddListener([] { PickupPrompt::UseLookedAt(); });
        // The prompt goes on the HUD's controls object, or on the holder when the HUD has none,
        // and is handed the button in either case.
        GameObject* controls = hud.controlsObj.get();
        (controls != nullptr ? *controls : holder).AddComponent<PickupPrompt>().button = use;
    } else {
        Log::Error("content error: the match HUD has no pick-up button");
    }
    if (Text* label = hud.weaponAmmo.get()) {
        label->gameObject().AddComponent<AmmoText>().uiTextComponent = label;
    } else {
        Log::Error("content error: the match HUD has no ammunition counter");
    }
}

}  // namespace pinehunt

/*
 * Builds the networked hunter avatar and the spectator camera, and registers both as templates.
 * BuildPlayer1 makes one object tree that serves the owner's copy as well as the copies on other
 * devices: a first-person rig and a set of character models, both built switched off. The
 * NetworkPlayer on the root receives references to all these parts, so the switching can be done
 * there. Small helpers supply the child objects, the hunter's collision shape and the item
 * placement previews.
 */
#include "content/MatchTemplates.h"

#include "creatures/HunterTarget.h"

#include <string>

#include "content/CombatContent.h"
#include "content/PickupContent.h"
#include "content/WeaponsContent.h"
#include "creatures/HunterTarget.h"
#include "match/ItemPlacement.h"
#include "match/NetworkPlayer.h"
#include "match/NetworkPlayerParent.h"
#include "match/NightVisionFilter.h"
#include "match/PlayerNameTag.h"
#include "platform/engine/Engine.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Renderer.h"
#include "platform/engine/ui/Text.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/ShotRay.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetworkView.h"
#include "platform/net/TransformSync.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"

namespace pinehunt {

namespace {

using namespace MatchTemplates;

// Parents with `false`, so the child keeps its local values and a later setLocalPosition counts
// from the parent. A child made active still stays off while a parent above it is inactive.
GameObject& Child(World& world, GameObject& parent, const std::string& name, bool active) {
    GameObject& child = world.Create(name);
    child.transform().SetParent(&parent.transform(), false);
    child.SetActive(active);
    return child;
}

// A standing hunter's shape, feet at the object's position.
void AddHunterCapsule(GameObject& object) {
    CapsuleCollider& capsule = object.AddComponent<CapsuleCollider>();
    capsule.setRadius(0.4f);
    capsule.setHeight(1.8f);
    // The centre is half the height, so the capsule reaches from 0 to 1.8 above the object's
    // position. With a centre at 0 it would sink 0.9 into the ground.
    capsule.setCenter(Vector3(0, 0.9f, 0));
    capsule.setKinematic(true);
}

// The placement previews in front of the body and the crosshair of the first-person view.
void AddItemPlacement(World& world, GameObject& body, GameObject& camera, GameObject& weapons) {
    ItemPlacement& placement = body.AddComponent<ItemPlacement>();
    placement.weaponController = weapons;
    GameObject& drop = Child(world, body, "itemDropPosition", true);
    // Puts the drop point 1.5 in front of the body. The trap and bait previews are its children
    // and so move and turn with the hunter.
    drop.transform().setLocalPosition(Vector3(0, 0, 1.5f));
    placement.itemDropPosition = drop;
    placement.placeableImage = Child(world, camera, "placeableImage", false);
    placement.notPlaceableImage = Child(world, camera, "notPlaceableImage", false);
    GameObject& trap = Child(world, drop, "trapPlacer", false);
    trap.AddComponent<Renderer>().setSharedMaterials({MakeMaterial("trap_preview")});
    placement.trapPlacer = trap;
    // Read back from the renderer, which is why the materials have to be set before this line.
    placement.trapPlacerMats = trap.GetComponent<Renderer>()->sharedMaterials();
    GameObject& bait = Child(world, drop, "baitPlacer", false);
    bait.AddComponent<Renderer>().setSharedMaterials({MakeMaterial("bait_preview")});
    placement.baitPlacer = bait;
    placement.baitPlacerMats = bait.GetComponent<Renderer>()->sharedMaterials();
    placement.playerCrosshair = Child(world, camera, "playerCrosshair", true);
}

// Builds the avatar with camera, effects, body, weapons and pooling as separate inactive children
// of the root, so each can be switched by itself. The view and the transform sync sit on the root,
// which stays active.
GameObject& BuildPlayer1(World& world) {
    GameObject& root = world.Create(kPlayer1);
    root.AddComponent<NetworkView>();
    root.AddComponent<TransformSync>();
    root.AddComponent<NetworkPlayerParent>();

    GameObject& camera = Child(world, root, kFpsCamera, false);
    // Eye height, 0.2 below the top of the 1.8 capsule. The camera hangs from the root and not
    // from the body object, which reaches it through `eye`.
    camera.transform().setLocalPosition(Vector3(0, 1.6f, 0));
    camera.setTag("MainCamera");
    camera.AddComponent<Camera>();
    GameObject& effects = Child(world, root, kFpsEffects, false);

    GameObject& bodyObject = Child(world, root, kFpsPlayer, false);
    bodyObject.setTag(std::string(kPlayerTag));
    bodyObject.setLayer(Layers::Players);
    AddHunterCapsule(bodyObject);
    FirstPersonBody& body = bodyObject.AddComponent<FirstPersonBody>();
    // Both values are set, so the body starts at full health.
    body.maximumHitPoints = kBodyHitPoints;
    body.hitPoints = kBodyHitPoints;
    body.eye = camera;
    body.deathSound = AudioClip{"death_male", 1.5f};
    body.deathSoundAlt = AudioClip{"death_female", 1.5f};

    GameObject& weaponsObject = Child(world, root, kFpsWeapons, false);
    WeaponSet& weapons = weaponsObject.AddComponent<WeaponSet>();
    weapons.aimObject = camera;
    weapons.body = body;
    WeaponsContent::Shared()->Fill(weapons);
    GameObject& pooling = Child(world, root, kObjectPooling, false);

    NetworkPlayer& player = root.AddComponent<NetworkPlayer>();
    root.AddComponent<HunterTarget>();  // what creatures hunt, on every copy
    player.fpsCamera = camera;
    player.fpsEffects = effects;
    player.fpsPlayer = bodyObject;
    player.fpsWeapons = weaponsObject;
    player.objectPooling = pooling;
    // The same object as fpsCamera: the avatar has a single camera, held under two names.
    player.mainCamera = camera;
    player.skybox = Child(world, root, "Skybox", false);
    player.NightLight = Child(world, root, "NightLight", false);
    GameObject& filter = Child(world, camera, "NightVisionFilter", false);
    filter.AddComponent<NightVisionFilter>();
    player.playerEffect = filter;
    // GoggleFade sits on the root because the filter object itself starts inactive. It has to
    // point at the same object as playerEffect.
    root.AddComponent<GoggleFade>().filterObject = filter;
    AddItemPlacement(world, bodyObject, camera, weaponsObject);

    GameObject& models = Child(world, root, "CharacterModels", true);
    // Each pass adds one entry to every per-character list, so one index picks the same character
    // in all of them. For i = 2 these are "Character2", "CharacterOther2", "NameLabel2",
    // "Highlight2" and "TrapSpot2". Adding to only some of the lists would shift the later
    // entries.
    for (int i = 0; i < kCharacterModels; ++i) {
        const std::string n = std::to_string(i);
        GameObject& model = Child(world, models, "Character" + n, false);
        PlayerNameTag& tag = model.AddComponent<PlayerNameTag>();
        tag.setEnabled(false);
        player.playercharacterModel.push_back(model);
        player.playercharacterModelOther.push_back(
            Child(world, models, "CharacterOther" + n, false));
        GameObject& labelObject = Child(world, model, "NameLabel" + n, false);
        // Places the label 0.3 above the top of the 1.8 capsule.
        labelObject.transform().setLocalPosition(Vector3(0, 2.1f, 0));
        player.playerName.push_back(labelObject.AddComponent<Text>());
        player.hudElement.push_back(Child(world, model, "Highlight" + n, false));
        // The model's hit collider: other copies of the avatar are shot through it. It is
        // one of the objects hidden on the owner's copy, where the body's capsule stands
        // for the hunter (a second collider there would block bots' sight of the body).
        GameObject& hitBox = Child(world, model, "HitBox" + n, true);
        // Same tag and layer as the first-person body, so a search by either finds the hunter on
        // both kinds of copy. The box is active itself but takes effect only while its character
        // model is switched on.
        hitBox.setTag(std::string(kPlayerTag));
        hitBox.setLayer(Layers::Players);
        AddHunterCapsule(hitBox);
        player.disableForLocal.push_back(hitBox);
        GameObject& trapSpot = Child(world, model, "TrapSpot" + n, true);
        // The same 1.5 ahead as the body's itemDropPosition.
        trapSpot.transform().setLocalPosition(Vector3(0, 0, 1.5f));
        player.trapSpawningPos.push_back(trapSpot);
    }
    // Comes after the hit boxes, so disableForLocal has one entry more than there are characters
    // and is not a pure per-character list.
    player.disableForLocal.push_back(Child(world, root, "RemoteShadow", true));
    // Called last, when the player's references and lists are filled.
    AddHunterCombat(player);
    return root;
}

// Carries no NetworkView, unlike the avatar, so this object has no network identity of its own.
GameObject& BuildSpectator(World& world) {
    GameObject& root = world.Create(kSpectator);
    Camera& camera = root.AddComponent<Camera>();
    camera.depth = 1;
    return root;
}

}  // namespace

void RegisterMatchTemplates(Device& device) {
    TemplateRegistry& templates = device.templates();
    // Registers a function and not an object, so the tree is built afresh in the world it is
    // given. The return type is spelled out because a lambda would otherwise deduce GameObject by
    // value and not a reference.
    templates.Register(kPlayer1, [](World& w) -> GameObject& { return BuildPlayer1(w); });
    templates.Register(kSpectator, [](World& w) -> GameObject& { return BuildSpectator(w); });
    RegisterPickupTemplates(device);  // the weapon and item drops (data/pickups.json)
}

}  // namespace pinehunt

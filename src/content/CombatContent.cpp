/*
 * Equips hunters for combat and supplies the template of the markers they place. AddHunterCombat
 * takes an avatar that already has its camera, body and weapon objects, adds the combat components
 * to them and connects those components by reference. The Marker component it puts on the body
 * names its template by the key that RegisterCombatTemplates registers, so both must use the same
 * constant. LocalMarker later finds that component again, starting from the main camera.
 */
#include "content/CombatContent.h"

#include "combat/AutoShoot.h"
#include "combat/CameraControl.h"
#include "combat/HunterControls.h"
#include "combat/Marker.h"
#include "combat/MarkerDataUpdate.h"
#include "combat/ThirdPersonSound.h"
#include "match/NetworkPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Ui.h"
#include "platform/kits/player/BodyWalker.h"
#include "platform/kits/player/FirstPersonBody.h"
#include "platform/kits/player/LookControl.h"
#include "platform/kits/player/ViewParts.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetworkView.h"
#include "platform/net/TransformSync.h"
#include "platform/physics/Collider.h"

namespace pinehunt {

namespace {

GameObject& Child(World& world, GameObject& parent, const std::string& name) {
    GameObject& child = world.Create(name);
    child.transform().SetParent(&parent.transform(), false);
    return child;
}

// The label component holds references to its three children, so they are created here with it and
// need no lookup by name.
GameObject& BuildMarker(World& world) {
    GameObject& marker = world.Create(CombatTemplates::kMarker);
    marker.AddComponent<NetworkView>();
    marker.AddComponent<TransformSync>();
    MarkerDataUpdate& label = marker.AddComponent<MarkerDataUpdate>();
    label.playerName = Child(world, marker, "PlayerName").AddComponent<Text>();
    label.onSecreenMarker = Child(world, marker, "OnScreenMarker").AddComponent<Image>();
    label.offSecreenMarker = Child(world, marker, "OffScreenMarker").AddComponent<Image>();
    return marker;
}

// The walker belongs to the owner's controls: switched on with them.
class WalkerSwitch : public Component {
  public:
    // The walker sits on the avatar's root while this switch sits on the body object, so enabling
    // or disabling the body's side carries over to a component on another object. The reference
    // may be empty, hence the null checks below.
    Ref<BodyWalker> walker;
    void OnEnable() override {
        if (BodyWalker* w = walker.get()) w->setEnabled(true);
    }
    void OnDisable() override {
        if (BodyWalker* w = walker.get()) w->setEnabled(false);
    }
};

}  // namespace

void RegisterCombatTemplates(Device& device) {
    device.templates().Register(CombatTemplates::kMarker,
                                [](World& w) -> GameObject& { return BuildMarker(w); });
}

// Call once per avatar, since each call adds a fresh set of components. The weapon set and the
// FirstPersonBody are looked up rather than added, so they must be in place beforehand.
void AddHunterCombat(NetworkPlayer& player) {
    GameObject& root = player.gameObject();
    GameObject* camera = player.fpsCamera.get();
    GameObject* body = player.fpsPlayer.get();
    GameObject* weaponsObject = player.fpsWeapons.get();
    if (camera == nullptr || body == nullptr || weaponsObject == nullptr)
        Fatal("the avatar template lacks its camera, body or weapon set object");
    WeaponSet* weapons = weaponsObject->GetComponent<WeaponSet>();

    // The avatar's walker; its capsule stays out of queries (the body's collider counts).
    CapsuleCollider& capsule = root.AddComponent<CapsuleCollider>();
    capsule.setEnabled(false);
    BodyWalker& walker = root.AddComponent<BodyWalker>();
    // Starts switched off; the WalkerSwitch added at the end of this function turns it on.
    walker.setEnabled(false);
    ThirdPersonSound& sounds = root.AddComponent<ThirdPersonSound>();
    sounds.weapons = weapons;
    sounds.np = player;
    sounds.footSteps = AudioClip{"footsteps", 0.4f};
    sounds.jump = AudioClip{"jump_male", 0.5f};
    sounds.jumpFemail = AudioClip{"jump_female", 0.5f};
    sounds.weaponChange = AudioClip{"weapon_change", 0.5f};
    sounds.death = AudioClip{"death_male", 1.5f};
    sounds.deathFemail = AudioClip{"death_female", 1.5f};
    for (const Ref<GameObject>& model : player.playercharacterModel) {
        // Entries of the model list may be empty and are skipped.
        if (GameObject* m = model.get()) m->AddComponent<ThirdPersonModel>();
    }

    LookControl& look = camera->AddComponent<LookControl>();
    // The look component is on the camera, but the yaw is applied to the avatar's root.
    look.yawBody = root;
    camera->AddComponent<HeadBob>();
    CameraControl& cameraControl = camera->AddComponent<CameraControl>();
    cameraControl.playerObj = body;
    cameraControl.weaponObj = weaponsObject;

    // Must come before the controls are filled in below, which fetch IronSights from this object.
    weaponsObject->AddComponent<IronSights>();
    weaponsObject->AddComponent<GunSway>();

    body->AddComponent<WalkerStance>();
    BodyActions& actions = body->AddComponent<BodyActions>();
    AutoShoot& autoShoot = body->AddComponent<AutoShoot>();
    autoShoot.mainCamTransform = camera;
    autoShoot.fpsWalkerComponent = walker;
    autoShoot.playerWeaponComponent = weapons;
    body->AddComponent<Marker>().markerTemplate = CombatTemplates::kMarker;
    HunterControls& controls = body->AddComponent<HunterControls>();
    controls.walker = walker;
    controls.look = look;
    controls.weapons = weapons;
    controls.sights = weaponsObject->GetComponent<IronSights>();
    controls.actions = actions;
    controls.body = body->GetComponent<FirstPersonBody>();
    controls.cameraControl = cameraControl;
    // Added last, once the walker it drives exists and the controls have their references.
    body->AddComponent<WalkerSwitch>().walker = walker;
}

// Walks from the main camera to its local body and then to the body's Marker. Null when there is
// no main camera, no local body or no Marker on it, so callers must check the result.
Marker* LocalMarker() {
    CameraControl* camera = CameraControl::Main();
    FirstPersonBody* body = camera != nullptr ? camera->LocalBody() : nullptr;
    return body != nullptr ? body->GetComponent<Marker>() : nullptr;
}

}  // namespace pinehunt

// The selection panel of the "Menu" scene and the camouflage appliers of a hunter's weapon
// set, built from the loadout content.

#include <string>
#include <vector>

#include "content/LoadoutContent.h"
#include "menu/CamoManager.h"
#include "menu/CharacterManager.h"
#include "menu/CustomSelectionManager.h"
#include "menu/TestingWeapon.h"
#include "menu/WeaponCamoApply.h"
#include "menu/WeaponCamoApplyInfo.h"
#include "menu/WeaponManager.h"
#include "menu/WeaponMeshEffect.h"
#include "menu/WeaponModelSelector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/media/Animator.h"
#include "platform/engine/media/Camera.h"
#include "platform/engine/media/Material.h"
#include "platform/engine/media/ParticleSystem.h"
#include "platform/engine/media/Renderer.h"
#include "platform/engine/ui/Ui.h"
#include "platform/kits/player/Weapon.h"
#include "platform/kits/player/WeaponSet.h"

namespace pinehunt {

namespace {

// Parenting comes before the active flag, so a child asked for with active = false is already in
// its place when it is hidden. The default leaves the child active.
GameObject& Child(World& world, GameObject& parent, const std::string& name, bool active = true) {
    GameObject& child = world.Create(name);
    child.transform().SetParent(&parent.transform(), false);
    child.SetActive(active);
    return child;
}

GameObject& Widget(World& world, GameObject& parent, const std::string& name, bool active = true) {
    GameObject& child = Child(world, parent, name, active);
    child.AddComponent<RectTransform>();
    return child;
}

Text& Label(World& world, GameObject& parent, const std::string& name, const std::string& text) {
    Text& label = Widget(world, parent, name).AddComponent<Text>();
    label.text = text;
    label.fontSize = 24;
    label.alignment = TextAnchor::MiddleCenter;
    return label;
}

// An empty caption creates no "Text" child, which suits buttons that get a picture or markers
// instead. The listener can outlive the builder that passed it, so it must capture values or Refs,
// not references to the builder's locals.
template <typename Fn>
Button& ButtonOn(World& world, GameObject& parent, const std::string& name,
                 const std::string& caption, bool active, Fn&& onClick) {
    GameObject& object = Widget(world, parent, name, active);
    object.AddComponent<Image>().sprite = "ui_button";
    Button& button = object.AddComponent<Button>();
    if (!caption.empty()) Label(world, object, "Text", caption);
    button.onClick.AddListener(std::forward<Fn>(onClick));
    return button;
}

// Positions follow the order of content.camouflages, not camoIndex. An entry with camoIndex 0
// still takes a place, as a null material, so the entries after it don't shift: indexes 0, 1, 2
// give {null, first material, second material}.
std::vector<MaterialRef> CamoMaterials(const LoadoutData& content) {
    std::vector<MaterialRef> table;
    for (const CamouflageData& c : content.camouflages)
        table.push_back(c.camoIndex == 0 ? nullptr : MakeMaterial(c.material));
    return table;
}

// The renderers, applier info and mesh effect of one weapon model on `model`.
WeaponCamoApplyInfo& DressModel(World& world, GameObject& model, const MenuWeaponData& weapon,
                                WeaponCamoApply* applier) {
    // `applier` may be null, as it is for a dropped weapon. The info then carries the renderers
    // and their default materials but no link to an applier.
    WeaponCamoApplyInfo& info = model.AddComponent<WeaponCamoApplyInfo>();
    info.weaponNumberInMenu = weapon.weaponIndex;
    info.weaponCamoApply = applier;
    for (const WeaponRendererInfo& r : weapon.model.renderers) {
        GameObject& part = Child(world, model, r.name);
        MeshRenderer& renderer = part.AddComponent<MeshRenderer>();
        // The mesh name also prefixes the slot materials. Model "A" with a renderer "B" of two
        // slots gives mesh "A_B" and materials "A_B_slot0" and "A_B_slot1", which stay wherever no
        // default replaces them below.
        renderer.mesh = weapon.model.name + "_" + r.name;
        std::vector<MaterialRef> slots;
        for (int s = 0; s < r.materialSlots; ++s)
            slots.push_back(MakeMaterial(renderer.mesh + "_slot" + std::to_string(s)));
        WeaponCamoInfo camoInfo;
        camoInfo.rendrer = renderer;
        camoInfo.materialIndexs = r.materialIndexs;
        // Default j goes into slot materialIndexs[j]. With three slots, indexes {2, 0} and
        // defaults {a, b}, the slots become {b, slot1, a}. The vector does no range check, so each
        // index must lie below materialSlots.
        for (size_t j = 0; j < r.defualtMaterial.size(); ++j) {
            MaterialRef m = MakeMaterial(r.defualtMaterial[j]);
            if (j < r.materialIndexs.size()) {
                slots[static_cast<size_t>(r.materialIndexs[j])] = m;
            } else if (r.materialIndexs.empty()) {
                // Without an index list every default is written to slot 0, so the last one stays
                // there. The renderer needs at least one slot in this case.
                slots[0] = m;
            }
            // This runs for every default, including those beyond a non-empty index list that got
            // no slot. The slot took its copy of the handle above, so moving `m` here leaves the
            // slot filled.
            camoInfo.defualtMaterial.push_back(std::move(m));
        }
        renderer.setSharedMaterials(std::move(slots));
        info.weaponCamosinfo.push_back(std::move(camoInfo));
    }
    if (!weapon.model.meshEffects.empty()) {
        WeaponMeshEffect& effect = model.AddComponent<WeaponMeshEffect>();
        for (const WeaponEffectData& e : weapon.model.meshEffects) {
            // The list is addressed by camoIndex and grows to the highest index met. Effects for
            // camouflages 2 and 5 give six entries, with 0, 1, 3 and 4 left at their defaults. An
            // index must not be negative, since the cast would turn it into a huge size.
            const auto at = static_cast<size_t>(e.camoIndex);
            if (effect.WeaponEffectInfo_.size() <= at) effect.WeaponEffectInfo_.resize(at + 1);
            // The reference is taken only after the resize, because growing the vector can move
            // its elements and leave an earlier reference dangling.
            WeaponEffectInfo& slot = effect.WeaponEffectInfo_[at];
            if (!e.meshEffect.empty()) slot.meshEffect = MakeMaterial(e.meshEffect);
            if (!e.particle.empty()) {
                // The particle object starts hidden under the model, so adding the effect does not
                // show it by itself.
                GameObject& particle = Child(world, model, e.particle, false);
                particle.AddComponent<ParticleSystem>();
                slot.particle = particle;
            }
        }
    }
    return info;
}

// One set of menu gun models under `parent`, with its applier; models start hidden.
WeaponCamoApply& GunModels(World& world, GameObject& parent, const LoadoutData& content,
                           std::vector<Ref<GameObject>>* models) {
    // Both lists grow once per weapon in content order, so position i in the applier's infos, in
    // `models` and in content.weapons is the same weapon. The trial offer relies on this when it
    // looks up a model by menu index. A null `models` skips the list.
    WeaponCamoApply& applier = parent.AddComponent<WeaponCamoApply>();
    applier.CamosMaterials = CamoMaterials(content);
    for (const MenuWeaponData& w : content.weapons) {
        GameObject& model = Child(world, parent, w.model.name, false);
        applier.weaponApplyInfo.emplace_back(DressModel(world, model, w, &applier));
        if (models != nullptr) models->emplace_back(model);
    }
    return applier;
}

}  // namespace

// The stage is built first because later parts use it: the trial offer reads guns.gunModels, the
// camouflage strip takes both appliers, and the selection panel takes the cameras. The result
// holds plain pointers to components of the world's objects, so they are valid only as long as
// those objects.
LoadoutPanels BuildLoadoutPanels(World& world, const LoadoutData& content) {
    BuildScope build(world);
    LoadoutPanels out;

    // The preview stage: cameras, character models, the two sets of gun models.
    GameObject& stage = world.Create("SelectionStage");
    Camera& weaponCamera = Child(world, stage, "WeaponCamera").AddComponent<Camera>();
    Camera& playerCamera = Child(world, stage, "PlayerCamera").AddComponent<Camera>();
    Camera& loadingCamera = Child(world, stage, "LoadingCamera").AddComponent<Camera>();
    loadingCamera.setEnabled(false);
    GameObject& charactersRoot = Child(world, stage, "Characters");
    GameObject& gunsRoot = Child(world, stage, "Guns");
    WeaponModelSelector& guns = gunsRoot.AddComponent<WeaponModelSelector>();
    WeaponCamoApply& gunApplier = GunModels(world, gunsRoot, content, &guns.gunModels);
    // The second set has its own models and its own applier, under the characters' root. No model
    // list is collected because the selector works with the first set only.
    GameObject& heldRoot = Child(world, charactersRoot, "HeldGuns");
    WeaponCamoApply& heldApplier = GunModels(world, heldRoot, content, nullptr);
    out.guns = &guns;

    // The trial offer lives beside the panel: the panel hides itself, the offer must stay
    // enabled to receive its reward.
    GameObject& offerRoot = world.Create("TestWeaponOffer");
    offerRoot.AddComponent<RectTransform>();
    // This order ranks the offer's canvas above the selection panel's, which uses 20.
    offerRoot.AddComponent<Canvas>().sortingOrder = 40;
    TestingWeapon& trial = offerRoot.AddComponent<TestingWeapon>();
    trial.popupShowRatio = content.popupShowRatio;
    // Pictures are stored in content order, so a position in trial.camos is a position in
    // content.camouflages.
    for (const CamouflageData& c : content.camouflages)
        trial.camos.push_back(c.picture);
    for (const TrialWeaponData& t : content.trialWeapons) {
        TestWeaponDetails d;
        d.weaponName = t.weaponName;
        d.weaponSprite = t.weaponSprite;
        d.weaponIndexMenu = t.weaponIndexMenu;
        d.weaponIndexGameplay = t.weaponIndexGameplay;
        d.camoindexs = t.camoindexs;
        // The menu index is used directly as a position in gunModels, so it must be between 0 and
        // the number of weapons minus one. Index 2 refers to the third weapon's display model, the
        // same object the selector holds, not a copy.
        d.weaponModle3d = guns.gunModels[static_cast<size_t>(t.weaponIndexMenu)];
        trial.weaponDetails.push_back(std::move(d));
    }
    GameObject& popup = Widget(world, offerRoot, "TestWeaponPopup", false);
    trial.testWeaponPopup = popup;
    trial.weaponImage = Widget(world, popup, "WeaponImage").AddComponent<Image>();
    trial.CamoImage = Widget(world, popup, "CamoImage").AddComponent<Image>();
    trial.weaponName = Label(world, popup, "WeaponName", "");
    // The click handlers hold Refs rather than raw pointers and test them on each press, so a
    // press after the target is gone does nothing.
    Ref<TestingWeapon> trialRef(trial);
    ButtonOn(world, popup, "WatchAd", "TRY IT", true, [trialRef] {
        if (TestingWeapon* t = trialRef.get()) t->WatchAdToCheckWeapon();
    });
    Ref<GameObject> popupRef(popup);
    ButtonOn(world, popup, "Close", "X", true, [popupRef] {
        if (GameObject* p = popupRef.get()) p->SetActive(false);
    });
    out.trial = &trial;

    // The panel.
    GameObject& root = world.Create("SelectionPanel");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = 20;
    Animator& anim = root.AddComponent<Animator>();
    // The panel's page transitions, as the selection manager triggers them.
    for (const char* page : {"weapon", "character", "environment"}) {
        // For "weapon" this makes the triggers "weapon ENTRY" and "weapon EXIT". The space and the
        // capitals are part of the name, so whoever sets a trigger must spell it exactly this way.
        anim.AddParameter(std::string(page) + " ENTRY", AnimatorParameterType::Trigger);
        anim.AddParameter(std::string(page) + " EXIT", AnimatorParameterType::Trigger);
    }
    Text& heading = Label(world, root, "HeadingTitle", "");
    // The stats hang from the panel's root, not from the weapon page, so hiding that page does not
    // hide them. The weapon manager fills the labels, while the selection manager gets the object
    // itself.
    GameObject& stats = Widget(world, root, "WeaponStats");
    GameObject& start = Widget(world, root, "StartButton");
    start.AddComponent<Image>().sprite = "ui_button";
    start.AddComponent<Button>();
    Label(world, start, "Text", "START");

    GameObject& weaponPage = Widget(world, root, "WeaponSelectionPanel");
    GameObject& characterPage = Widget(world, root, "CharacterSelectionPanel");
    GameObject& environmentPage = Widget(world, root, "EnvironmentSelectionPanel");

    // Character tab.
    CharacterManager& characters = characterPage.AddComponent<CharacterManager>();
    Ref<CharacterManager> characterRef(characters);
    std::vector<Ref<GameObject>> characterModels;
    GameObject& characterList = Widget(world, characterPage, "List");
    for (const CharacterData& c : content.characters) {
        // The same model is referenced twice: in characterModels, which goes to the selection
        // manager, and in this character's own data. It starts hidden.
        GameObject& model = Child(world, charactersRoot, c.modelName, false);
        Animator& animator = model.AddComponent<Animator>();
        animator.AddParameter("weapontype", AnimatorParameterType::Int);  // the pose for the gun
        characterModels.emplace_back(model);
        // The index is copied so the handler can capture it by value. `c` refers into the caller's
        // content, which need not exist any more when the button is pressed.
        const int n = c.characterIndex;
        Button& entry = ButtonOn(world, characterList, "Character" + std::to_string(n), "", true,
                                 [characterRef, n] {
                                     if (CharacterManager* t = characterRef.get())
                                         t->PreviewCharacter(n);
                                 });
        CharacterModelData data;
        // This assigns only the CharacterData base of `data`, copying the content's fields. The
        // members that refer to scene objects belong to the derived type and are set one by one
        // below.
        static_cast<CharacterData&>(data) = c;
        data.model = model;
        data.animator = animator;
        data.highlightImage = Widget(world, entry.gameObject(), "Highlight", false);
        data.equippedDot = Widget(world, entry.gameObject(), "EquippedDot", false);
        data.unlockedImage = Widget(world, entry.gameObject(), "Unlocked", false);
        characters.characters.push_back(std::move(data));
    }
    characters.coinPriceText = Label(world, characterPage, "CoinPrice", "");
    // The buy button starts hidden, and the manager keeps its GameObject rather than the Button,
    // so it can show or hide the whole widget.
    characters.buyButton =
        ButtonOn(world, characterPage, "BuyButton", "BUY", false, [characterRef] {
            if (CharacterManager* t = characterRef.get()) t->BuyCharacterCoins();
        }).gameObject();
    out.characters = &characters;

    // Weapon tab with its camouflage strip.
    WeaponManager& weapons = weaponPage.AddComponent<WeaponManager>();
    Ref<WeaponManager> weaponRef(weapons);
    GameObject& weaponList = Widget(world, weaponPage, "List");
    for (const MenuWeaponData& w : content.weapons) {
        // The handler passes weaponIndex, not the entry's place in the list, so PreviewWeapon
        // receives the number the content gives the weapon.
        const int n = w.weaponIndex;
        Button& entry =
            ButtonOn(world, weaponList, "Weapon" + std::to_string(n), "", true, [weaponRef, n] {
                if (WeaponManager* t = weaponRef.get()) t->PreviewWeapon(n);
            });
        WeaponItem item;
        // As with the characters, only the content base is copied here, and the two marker widgets
        // are added afterwards. Both start hidden.
        static_cast<MenuWeaponData&>(item) = w;
        item.selectedImage = Widget(world, entry.gameObject(), "Selected", false);
        item.equippedDot = Widget(world, entry.gameObject(), "EquippedDot", false);
        weapons.weapons.push_back(std::move(item));
    }
    weapons.accuracyText = Label(world, stats, "Accuracy", "");
    weapons.rangeText = Label(world, stats, "Range", "");
    weapons.damageText = Label(world, stats, "Damage", "");
    weapons.coinPriceText = Label(world, weaponPage, "CoinPrice", "");
    weapons.buyButton = ButtonOn(world, weaponPage, "BuyButton", "BUY", false, [weaponRef] {
                            if (WeaponManager* t = weaponRef.get()) t->BuyWeaponCoins();
                        }).gameObject();

    // The strip starts hidden and is handed to the weapon manager as camoScroller. Each slot
    // button in it is created inactive too, so showing the strip alone does not reveal the slots.
    GameObject& strip = Widget(world, weaponPage, "CamoScroller", false);
    CamoManager& camos = strip.AddComponent<CamoManager>();
    Ref<CamoManager> camoRef(camos);
    for (const CamouflageData& c : content.camouflages) {
        const int n = c.camoIndex;
        Button& slot = ButtonOn(world, strip, "Camo" + std::to_string(n), "", false, [camoRef, n] {
            if (CamoManager* t = camoRef.get()) t->PrevieCamo(n);
        });
        // ButtonOn has just added an Image with the common button sprite, so the component is
        // there to dereference. The camouflage's picture replaces that sprite.
        slot.gameObject().GetComponent<Image>()->sprite = c.picture;
        CamoItem item;
        item.slot = slot.gameObject();
        camos.camos.push_back(std::move(item));
    }
    camos.buyButton = ButtonOn(world, strip, "CamoBuyButton", "BUY", false, [camoRef] {
                          if (CamoManager* t = camoRef.get()) t->BuyChemoCoins();
                      }).gameObject();
    camos.price = Label(world, strip, "CamoPrice", "");
    GameObject& hint = Widget(world, strip, "UnlockHint", false);
    camos.unlockText = Label(world, hint, "UnlockText", "");
    // The camouflage manager gets both appliers, one for the display guns and one for the guns
    // under the characters' root, so it can reach the two sets separately.
    camos.weaponCamoApply = gunApplier;
    camos.weaponCamoApplyWeapon = heldApplier;
    weapons.camoManager = camos;
    weapons.camoScroller = strip;
    out.weapons = &weapons;
    out.camos = &camos;

    // Environment tab.
    CustomSelectionManager& panel = root.AddComponent<CustomSelectionManager>();
    Ref<CustomSelectionManager> panelRef(panel);
    // The markers are appended in order 0, 1, 2, so a marker's position in the list equals the
    // number in its name. All three start hidden.
    for (int e = 0; e < 3; ++e)
        panel.environmentSelectImage.emplace_back(
            Widget(world, environmentPage, "Environment" + std::to_string(e), false));

    for (const char* name : {"WeaponRewardAd", "CharacterRewardAd"}) {
        // The first letter picks the page: 'W' for the weapon page, otherwise the character page.
        // The same test below picks the manager that keeps the button, so a further name in the
        // list would need both tests extended.
        GameObject& page = name[0] == 'W' ? weaponPage : characterPage;
        Button& ad = ButtonOn(world, page, name, "WATCH AD", false, [panelRef] {
            if (CustomSelectionManager* t = panelRef.get()) t->ShowRewardAd();
        });
        if (name[0] == 'W') {
            weapons.btnRewardedAd = ad;
        } else {
            characters.btnRewardedAd = ad;
        }
    }

    // Tabs.
    auto tab = [&](const char* name, int index) -> Ref<GameObject> {
        Button& b = ButtonOn(world, root, name, "", true, [panelRef, index] {
            if (CustomSelectionManager* t = panelRef.get()) t->OpenSelectionPanel(index);
        });
        // The tab helper returns the hidden "Selected" marker, not the button, because that is
        // what the panel keeps per tab. The index passed to OpenSelectionPanel is 0 for weapons, 1
        // for characters and 2 for environments.
        return Widget(world, b.gameObject(), "Selected", false);
    };
    panel.weaponSelectBtnImage = tab("WeaponTab", 0);
    panel.characterSelectBtnImage = tab("CharacterTab", 1);
    panel.environmentSelectBtnImage = tab("EnvironmentTab", 2);
    panel.headingTitleText = heading;
    panel.weaponStats = stats;
    panel.StartButton = start;
    panel.selectionPanelAnim = anim;
    panel.weaponSelectionPanel = weaponPage;
    panel.characterSelectionPanel = characterPage;
    panel.environmentSelectionPanel = environmentPage;
    // The move empties the local list, so it has to come after the character loop has added its
    // last model.
    panel.characterModels = std::move(characterModels);
    panel.weponModleSelector = guns;
    panel.weaponCamera = weaponCamera;
    panel.PlayerCamera = playerCamera;
    panel.LoadingCamera = loadingCamera;
    out.panel = &panel;
    return out;
}

// Each call adds a new applier and new renderer children without looking for earlier ones, so a
// weapon set should be dressed once.
WeaponCamoApply& DressWeaponSet(WeaponSet& weapons, const LoadoutData& content, bool localPlayer) {
    World& world = weapons.gameObject().world();
    BuildScope build(world);
    WeaponCamoApply& applier = weapons.gameObject().AddComponent<WeaponCamoApply>();
    applier.CamosMaterials = CamoMaterials(content);
    applier.localPlayerSet = localPlayer;
    // Unlike GunModels, which appends, this sizes the list up front and fills it by menu index. If
    // slot 1 maps to menu weapon 3, its info lands in entry 3. Menu weapons that the set does not
    // carry keep an empty entry.
    applier.weaponApplyInfo.resize(content.weapons.size());
    for (int slot = 0; slot < weapons.slotCount(); ++slot) {
        Weapon* weapon = weapons.weapon(slot);
        const int menu = content.MenuWeaponOfSlot(slot);
        // A slot without a weapon, or one with no counterpart in the menu, is passed over before
        // its index is used.
        if (weapon == nullptr || menu < 0) continue;
        applier.weaponApplyInfo[static_cast<size_t>(menu)] = DressModel(
            world, weapon->gameObject(), content.weapons[static_cast<size_t>(menu)], &applier);
    }
    return applier;
}

WeaponCamoApplyInfo* DressDroppedWeapon(GameObject& drop, const LoadoutData& content, int slot) {
    const int menu = content.MenuWeaponOfSlot(slot);
    // Null means the slot has no menu weapon. The check comes before anything is created, so the
    // drop is left unchanged in that case.
    if (menu < 0) return nullptr;
    World& world = drop.world();
    BuildScope build(world);
    GameObject& model = Child(world, drop, "Model");
    // A dropped weapon gets no applier. The caller receives the info, with its renderers and
    // default materials, and can work on those directly.
    return &DressModel(world, model, content.weapons[static_cast<size_t>(menu)], nullptr);
}

}  // namespace pinehunt

/*
 * Reads the shop's prices and weapon entries from JSON, then builds the shop's objects from them.
 * Parsing checks every weapon entry against the weapon set, and SharedShopContent keeps the one
 * parsed result for the process. BuildShop creates the merchant and a hidden panel carrying the
 * ShopHandler, and the helpers fill that panel with tabs, pages and buttons. Each helper stores
 * the objects it makes in the handler's or entry's fields and wires clicks to their methods, so
 * building only connects things and the buying itself happens in those classes.
 */
#include "content/ShopContent.h"

#include <fmt/format.h>

#include <mutex>
#include <set>

#include "content/UiWidgets.h"
#include "content/WeaponsContent.h"
#include "match/UIManager.h"
#include "match/shop/ItemMerchant.h"
#include "match/shop/SelfHidingObject.h"
#include "match/shop/ShopHandler.h"
#include "match/shop/ShopWeapon.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/World.h"
#include "platform/engine/ui/Ui.h"

namespace pinehunt {

namespace {

using JsonFields::FieldError;
using JsonFields::ObjectReader;
using json = nlohmann::json;
using UiWidgets::Label;
using UiWidgets::Widget;

// One billion stays below the int32_t maximum of 2147483647, and so does the sum of two such
// prices.
constexpr int32_t kMaxPrice = 1000000000;
constexpr int32_t kMaxAmmoPack = 100000;
constexpr int32_t kMaxMenuNumber = 1000;
constexpr int kButtonText = 20;

ShopWeaponEntry ReadWeapon(const json& value, const std::string& path,
                           const WeaponsContent& weapons, std::set<int32_t>& seen) {
    ObjectReader r(value, path);
    ShopWeaponEntry e;
    // Slot 0 is outside the accepted range: with 5 slots, entries may name 1 to 4. The range check
    // must come first, because the slot indexes the weapon set on the next lines.
    const int32_t lastSlot = static_cast<int32_t>(weapons.slots.size()) - 1;
    e.slot = r.Int("slot", 1, lastSlot);
    if (weapons.slots[static_cast<size_t>(e.slot)].unarmed)
        throw FieldError(r.Field("slot"), "a weapon slot", "the empty hands");
    // insert reports false when the slot is already in the set, so the second entry for a slot is
    // the one that is refused.
    if (!seen.insert(e.slot).second)
        throw FieldError(r.Field("slot"), "a slot not listed before", std::to_string(e.slot));
    // An absent number leaves the optional empty, which stays distinct from an explicit 0.
    if (r.Has("menuNumber")) e.menuNumber = r.Int("menuNumber", 0, kMaxMenuNumber);
    e.price = r.Int("price", 0, kMaxPrice);
    e.ammoPrice = r.Int("ammoPrice", 0, kMaxPrice);
    e.ammoToAdd = r.Int("ammoToAdd", 0, kMaxAmmoPack);
    r.Finish();
    return e;
}

ShopContent Read(const json& root, const WeaponsContent& weapons) {
    ObjectReader r(root, "");
    ShopContent c;
    // The prices get a reader of their own, with the nested path for its errors, and so need their
    // own Finish besides the root's.
    ObjectReader prices(r.Object("prices"), r.Field("prices"));
    c.hungerItemPrice = prices.Int("hungerItem", 0, kMaxPrice);
    c.thirstItemPrice = prices.Int("thirstItem", 0, kMaxPrice);
    c.trapPrice = prices.Int("trap", 0, kMaxPrice);
    c.meatBaitPrice = prices.Int("meatBait", 0, kMaxPrice);
    c.medkitPrice = prices.Int("medkit", 0, kMaxPrice);
    c.nightVisionGogglesPrice = prices.Int("nightVisionGoggles", 0, kMaxPrice);
    prices.Finish();
    c.messageSeconds = r.Number("messageSeconds", 0.1f, 60);
    const json& list = r.Array("weapons");
    // One set is shared by the whole list, which is how ReadWeapon notices a repeated slot.
    // Entries keep the order of the file, and BuildShop creates the shop's rows in that same
    // order.
    std::set<int32_t> seen;
    for (size_t i = 0; i < list.size(); ++i)
        c.weapons.push_back(ReadWeapon(list[i], r.Item("weapons", i), weapons, seen));
    r.Finish();
    return c;
}

Button& ShopButton(World& world, GameObject& parent, const std::string& name,
                   const std::string& caption, bool active = true) {
    return UiWidgets::CaptionedButton(world, parent, name, caption, kButtonText, active);
}

GameObject& Picture(World& world, GameObject& parent, const std::string& name, const char* sprite,
                    bool active) {
    GameObject& object = Widget(world, parent, name, active);
    object.AddComponent<Image>().sprite = sprite;
    return object;
}

// A tab button with its two looks, both hidden until the shop opens a tab.
GameObject& TabButton(World& world, GameObject& parent, ShopHandler& shop, const char* name,
                      const char* caption, int tab) {
    Button& button = ShopButton(world, parent, name, caption);
    Picture(world, button.gameObject(), "enabled", "ui_tab_on", false);
    Picture(world, button.gameObject(), "disabled", "ui_tab_off", false);
    // The handler is held by plain reference, which fits because the button is built below the
    // panel that carries it. The tab number is copied, as it is a local of this call.
    button.onClick.AddListener([&shop, tab] { shop.OpenShopPanel(tab); });
    return button.gameObject();
}

// One item of the tools tab: its buy button and its "carried/maximum" counter.
Ref<Text> ToolItem(World& world, GameObject& page, ShopHandler& shop, const char* name,
                   const std::string& caption, void (ShopHandler::*buy)()) {
    Button& button = ShopButton(world, page, name, caption);
    // The member pointer is copied into the listener, so one helper serves every counted item; for
    // the trap a click runs shop.BuyTrap().
    button.onClick.AddListener([&shop, buy] { (shop.*buy)(); });
    return Ref<Text>(Label(world, button.gameObject(), "count", "0/0"));
}

ShopWeapon& WeaponEntry(World& world, GameObject& page, ShopHandler& shop, const ShopWeaponEntry& e,
                        const std::string& weaponName) {
    // The slot is part of the object's name, so slot 3 gives "ShopWeapon3". Slots are unique after
    // parsing, which keeps these names unique too.
    GameObject& object = Widget(world, page, ShopObjects::kWeaponEntry + std::to_string(e.slot));
    Label(world, object, "name", weaponName);
    ShopWeapon& entry = object.AddComponent<ShopWeapon>();
    entry.weaponIndex = e.slot;
    entry.menuNumber = e.menuNumber;
    entry.weaponPrice = e.price;
    entry.ammoPrice = e.ammoPrice;
    entry.ammoToAdd = e.ammoToAdd;
    entry.shopHandler = shop;
    Button& buy =
        ShopButton(world, object, ShopObjects::kBuyWeapon, fmt::format("BUY {}", e.price));
    // Prices are written into the captions once, at build time: a pack of 30 for 50 reads "AMMO
    // +30 50". A later change to the entry's fields would not alter the text. This button and
    // EQUIP start hidden, so a new entry shows only BUY.
    Button& ammo = ShopButton(world, object, ShopObjects::kBuyAmmo,
                              fmt::format("AMMO +{} {}", e.ammoToAdd, e.ammoPrice), false);
    Button& equip = ShopButton(world, object, ShopObjects::kEquip, "EQUIP", false);
    // The listeners refer to the entry directly; it is a component of the object that parents all
    // three buttons.
    buy.onClick.AddListener([&entry] { entry.BuyWeapon(); });
    ammo.onClick.AddListener([&entry] { entry.BuyAmmo(); });
    equip.onClick.AddListener([&entry] { entry.EquipWeapon(); });
    entry.buyButton = buy;
    entry.buyAmmoButton = ammo;
    entry.equipButton = equip;
    entry.equippedImage = Picture(world, object, "equippedImage", "shop_equipped", false);
    entry.purchasedImage = Picture(world, object, "purchasedImage", "shop_owned", false);
    entry.ammoText = Label(world, object, "ammoText", "0");
    return entry;
}

void BuildToolsPage(World& world, GameObject& page, ShopHandler& shop, const ShopContent& c) {
    // Captions use the same content values that BuildShop copies into the handler, so the price
    // shown and the price held there start out equal.
    auto caption = [](const char* what, int32_t price) {
        return fmt::format("{} {}", what, price);
    };
    shop.hungerItemCount =
        ToolItem(world, page, shop, ShopObjects::kBuyHungerItem, caption("FOOD", c.hungerItemPrice),
                 &ShopHandler::BuyHungerItem);
    shop.thirstItemCount =
        ToolItem(world, page, shop, ShopObjects::kBuyThirstItem,
                 caption("DRINK", c.thirstItemPrice), &ShopHandler::BuyThirstItem);
    shop.trapCount = ToolItem(world, page, shop, ShopObjects::kBuyTrap,
                              caption("TRAP", c.trapPrice), &ShopHandler::BuyTrap);
    shop.meatBaitCount = ToolItem(world, page, shop, ShopObjects::kBuyMeatBait,
                                  caption("MEAT BAIT", c.meatBaitPrice), &ShopHandler::BuyMeatBait);
    shop.medkitCount = ToolItem(world, page, shop, ShopObjects::kBuyMedkit,
                                caption("MEDKIT", c.medkitPrice), &ShopHandler::BuyMedkit);
    // The goggles are built without ToolItem because they have no counter: a picture, hidden at
    // first, marks them as purchased instead.
    Button& goggles = ShopButton(world, page, ShopObjects::kBuyGoggles,
                                 caption("GOGGLES", c.nightVisionGogglesPrice));
    goggles.onClick.AddListener([&shop] { shop.BuyNightVisionGoggles(); });
    shop.nightVisionGogglesPurchasedImg =
        Picture(world, goggles.gameObject(), "purchased", "shop_owned", false);
}

// Pictures by slot: the carried weapons (buttons that give the slot up) and the one to take.
void BuildSwapPanel(World& world, GameObject& panel, ShopHandler& shop,
                    const WeaponsContent& weapons) {
    GameObject& swap = Picture(world, panel, "swapPanel", "ui_panel", false);
    shop.swapPanel = swap;
    Label(world, swap, "heading", "SWAP WEAPON");
    // Both lists get one element for every slot of the weapon set, including slot 0 and slots the
    // shop does not sell. That makes the list index equal to the slot number; skipping a slot
    // would shift all later ones.
    for (size_t slot = 0; slot < weapons.slots.size(); ++slot) {
        const std::string& name = weapons.slots[slot].name;
        Button& carried =
            ShopButton(world, swap, ShopObjects::kSwapSlot + std::to_string(slot), name, false);
        // A fresh copy for each pass, captured by value, so every button keeps its own slot after
        // the loop variable has moved on.
        const int s = static_cast<int>(slot);
        carried.onClick.AddListener([&shop, s] { shop.SwapShopWeapon(s); });
        shop.currentWeaponPicture.emplace_back(carried.gameObject());
        shop.weaponsInHand.emplace_back(
            Label(world, swap, "Take" + std::to_string(slot), name, UiWidgets::kTextSize, false)
                .gameObject());
    }
    // Cancelling only hides the panel and calls nothing on the handler.
    ShopButton(world, swap, "CancelSwap", "CANCEL").onClick.AddListener([&swap] {
        swap.SetActive(false);
    });
}

}  // namespace

ShopContentResult ParseShopContent(std::string_view text, std::string_view source,
                                   const WeaponsContent& weapons) {
    ShopContentResult result;
    if (std::optional<std::string> error = JsonFields::ReadDocument(
            text, source, [&](const json& root) { result.content = Read(root, weapons); })) {
        // Clearing the content keeps the two outcomes apart: a result with an error never carries
        // content, which is what SharedShopContent tests.
        result.content.reset();
        result.error = std::move(*error);
    }
    return result;
}

const ShopContent& SharedShopContent() {
    // Process-wide immutable content, loaded once.
    static std::once_flag once;
    static ShopContent shared;
    std::call_once(once, [] {
        const auto file = ContentPaths::DataFile("shop.json");
        const std::optional<std::string> text = ContentPaths::ReadText(file);
        if (!text) Fatal(ContentPaths::CannotRead(file));
        // The weapon set is fetched first because the slots are checked against it. As above, the
        // code after each Fatal counts on it not returning.
        ShopContentResult result =
            ParseShopContent(*text, file.filename().string(), *WeaponsContent::Shared());
        if (!result.content) Fatal(result.error);
        shared = std::move(*result.content);
    });
    return shared;
}

void BuildShop(World& world, UIManager& hud) {
    BuildShop(world, hud, SharedShopContent(), *WeaponsContent::Shared());
}

void BuildShop(World& world, UIManager& hud, const ShopContent& c, const WeaponsContent& weapons) {
    // This lives until the function returns, so all the objects and components below are made
    // within its scope.
    BuildScope build(world);
    GameObject& hudRoot = hud.gameObject();
    ItemMerchant& merchant = world.Create(ShopObjects::kMerchant).AddComponent<ItemMerchant>();
    // The merchant is a separate object, not a child of the HUD that holds this button, so the
    // listener keeps a Ref and looks it up on each click; if the merchant is gone, the click does
    // nothing.
    Ref<ItemMerchant> merchantRef(merchant);
    ShopButton(world, hudRoot, ShopObjects::kShopButton, "SHOP").onClick.AddListener([merchantRef] {
        if (ItemMerchant* m = merchantRef.get()) m->OpenShopPanel();
    });

    GameObject& panel = Picture(world, hudRoot, ShopObjects::kPanel, "ui_panel", false);
    merchant.shopPanel = panel;
    ShopHandler& shop = panel.AddComponent<ShopHandler>();
    // The content's prices are copied, so the handler keeps no link to the content it was built
    // from.
    shop.hungerItemPrice = c.hungerItemPrice;
    shop.thirstItemPrice = c.thirstItemPrice;
    shop.trapPrice = c.trapPrice;
    shop.meatBaitPrice = c.meatBaitPrice;
    shop.medkitPrice = c.medkitPrice;
    shop.nightVisionGogglesPrice = c.nightVisionGogglesPrice;

    shop.weaponCategoryBtn =
        TabButton(world, panel, shop, ShopObjects::kWeaponsTab, "WEAPONS", ShopHandler::Weapons);
    shop.toolsCategoryBtn =
        TabButton(world, panel, shop, ShopObjects::kToolsTab, "TOOLS", ShopHandler::Tools);
    shop.storeCategoryBtn =
        TabButton(world, panel, shop, ShopObjects::kStoreTab, "STORE", ShopHandler::Store);

    GameObject& weaponsPage = Widget(world, panel, "weaponsPanel", false);
    GameObject& toolsPage = Widget(world, panel, "toolsPanel", false);
    GameObject& storePage = Widget(world, panel, "storePanel", false);
    shop.weaponsPanel = weaponsPage;
    shop.toolsPanel = toolsPage;
    shop.storePanel = storePage;
    for (const ShopWeaponEntry& e : c.weapons) {
        // This index is not checked again, so the content must have been parsed against this same
        // weapon set, or at least one that has every listed slot.
        const std::string& name = weapons.slots[static_cast<size_t>(e.slot)].name;
        shop.weapons.emplace_back(WeaponEntry(world, weaponsPage, shop, e, name));
    }
    BuildToolsPage(world, toolsPage, shop, c);
    ShopButton(world, storePage, ShopObjects::kFreeCoins, "FREE COINS")
        .onClick.AddListener([&shop] { shop.FreeCoinsOnAd(); });

    GameObject& message = Picture(world, panel, "shopUpdateText", "ui_panel", false);
    // The time the message stays comes from the content; the handler gets both the box and the
    // label inside it.
    message.AddComponent<SelfHidingObject>().seconds = c.messageSeconds;
    shop.shopUpdateText = message;
    shop.shopUpdateTextDescription = Label(world, message, "shopUpdateTextDescription", "");

    BuildSwapPanel(world, panel, shop, weapons);
    ShopButton(world, panel, ShopObjects::kClose, "CLOSE").onClick.AddListener([&panel] {
        panel.SetActive(false);
    });
}

}  // namespace pinehunt

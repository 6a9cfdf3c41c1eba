// Deaths and their drops, the creature death accounting, the assistance reward, and what
// the HUD sells for coins.

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "match/DropState.h"
#include "match/GameManager.h"
#include "match/HudWidgets.h"
#include "match/LobbyPorts.h"
#include "match/NetworkPlayer.h"
#include "match/PlayerProperties.h"
#include "match/PopulationPort.h"
#include "match/PropertiesKeys.h"
#include "match/UIManager.h"
#include "match/WeaponPorts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SaturatingMath.h"
#include "platform/kits/creature/CreatureAI.h"
#include "platform/kits/player/WeaponSet.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RpcSender.h"
#include "profile/CoinLedger.h"
#include "profile/Constants.h"
#include "services/AdsPort.h"
#include "services/AnalyticsPort.h"
#include "services/GenericPopup.h"

namespace pinehunt {

namespace {

// Slots the death walk passes over (10 holds the grenades).
constexpr int kGrenadeSlot = 10;
// The grenade slot is passed over because its ammunition travels separately as gernadeCount;
// otherwise it could take one of the two weapon places a death keeps.
bool SkippedAtDeath(int slot) {
    return slot == 10 || slot == 11 || slot == 12;
}

// Item templates of the HUD's allItemsInGame that a death drops.
constexpr int kTrapItem = 20;
// These numbers are positions in a list, so reordering allItemsInGame changes what a death drops.
constexpr int kGrenadeItem = 22;
constexpr int kHealthItem = 18;
// The drop point: the dead player's model plus (x, 3, z), x and z in this range.
constexpr float kDropSpreadMin = -3.0f;
constexpr float kDropSpreadMax = 3.1f;
constexpr float kDropHeight = 3.0f;

// The kill value and HUD flag a creature's display name stands for.
struct KillEntry {
    // Compared with CreatureAI::AIName character by character, including case and spaces.
    std::string_view name;
    std::string_view killKey;
    bool UIManager::*flag;  // null for animals
};
// The spellings are lookup keys and must stay equal to the creatures' AIName. A creature whose
// name is not listed earns its killer no kill value of its own kind.
const std::array<KillEntry, 7> kKillTable = {{
    {"BIG FOOT", PropertiesKeys::KillKeyBigfoot, &UIManager::bigfootkilled},
    {"Golem", PropertiesKeys::KillKeyGolem, &UIManager::gollemKilled},
    {"Ware Wolf", PropertiesKeys::KillKeyWareWolf, &UIManager::warewolfKilled},
    {"Demon Loard", PropertiesKeys::KillKeyDeamonLoard, &UIManager::deamonKilled},
    {"Bear", PropertiesKeys::KillBear, nullptr},
    {"Feral Pig", PropertiesKeys::KillFeralPig, nullptr},
    {"Wolf", PropertiesKeys::KillWolf, nullptr},
}};

// The result points into the constant table, so it stays valid after the call; null means the name
// is not listed.
const KillEntry* FindKill(const std::string& name) {
    for (const KillEntry& e : kKillTable) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// The assistance reward of each main monster.
struct AssistEntry {
    std::string_view name;
    int32_t reward;
    std::string_view heading;
    std::string_view text;
    int32_t Constants::RunValues::*tally;
    // Compared with QuestIndexInGame() to see whether the current in-game quest asked for this
    // monster.
    int questNumber;
    bool UIManager::*flag;
};
// The amount stands twice in each row, as the number paid and inside the message text; change both
// together or the player reads a sum other than the one received.
const std::array<AssistEntry, 4> kAssistTable = {{
    {"BIG FOOT", 2000, "BIG FOOT killed", "Received 2000 Coins For Assistance In Killing BIG FOOT",
     &Constants::RunValues::bigfootKillCount, 0, &UIManager::bigfootkilled},
    {"Golem", 1000, "Golem killed", "Received 1000 Coins For Assistance In Killing Golem",
     &Constants::RunValues::gollemKillCount, 2, &UIManager::gollemKilled},
    {"Ware Wolf", 1000, "Ware Wolf killed",
     "Received 1000 Coins For Assistance In Killing Ware Wolf",
     &Constants::RunValues::warewolfKillCount, 3, &UIManager::warewolfKilled},
    {"Demon Loard", 1000, "Demon Loard killed",
     "Received 1000 Coins For Assistance In Killing Demon Loard",
     &Constants::RunValues::deamonLoardKillCount, 1, &UIManager::deamonKilled},
}};

// Creatures that are neither Animal nor one of these two types still give a general kill in
// CreatureDeathAccounting, but do not count towards closing the room.
bool IsMainMonster(const CreatureAI& creature) {
    return creature.bigFootType == bigFootType::bigfoot ||
           creature.bigFootType == bigFootType::Monster;
}

}  // namespace

// --- A hunter's death ------------------------------------------------------------------------

void GameManager::SendMasterMyName() {
    WeaponSet* weapons = LocalWeapons();
    NetworkClient& client = NetworkClient::Current();
    NetworkView* v = view();
    // Leaving here sends nothing and keeps the weapon slots stored by an earlier death.
    if (weapons == nullptr || v == nullptr || client.localPlayer() == nullptr) {
        Log::Error("the death cannot be announced: no local weapon set, view or player");
        return;
    }
    CamouflagePort& camouflage = camouflagePort.Get();
    struct Kept {
        int slot;
        int camo;
    };
    std::vector<Kept> kept;
    // Starts at slot 1, so slot 0 is never kept or dropped. The first two owned weapons in slot
    // order win: with weapons in slots 3, 5 and 7, weapon0 becomes 3, weapon1 becomes 5, and 7 is
    // neither dropped nor given back.
    for (int slot = 1; slot < weapons->slotCount(); ++slot) {
        if (SkippedAtDeath(slot)) continue;
        Weapon* w = weapons->weapon(slot);
        if (w == nullptr || !w->haveWeapon) continue;
        // -1 stands for a weapon without camouflage.
        const int camo = camouflage.AppliedCamo(*w).value_or(-1);
        kept.push_back({slot, camo});
    }
    // Cleared before filling, so a death with one weapon or none does not hand back slots from an
    // earlier death at the next revive.
    weapon0 = weapon1 = weaponCamo0 = weaponCamo1 = -1;
    if (!kept.empty()) {
        weapon0 = kept[0].slot;
        weaponCamo0 = kept[0].camo;
    } else {
        Log::Warning("the dead player owned no weapon: nothing can be dropped");
    }
    if (kept.size() >= 2) {
        weapon1 = kept[1].slot;
        weaponCamo1 = kept[1].camo;
    }

    // `loaded` selects bulletsLeft, otherwise ammo. A slot of -1, meaning no such weapon, yields
    // 0, so the call below can ask for both weapons without testing them first.
    auto ammoOf = [&](int slot, bool loaded) -> int {
        if (slot < 0 || slot >= weapons->slotCount()) return 0;
        const Weapon* w = weapons->weapon(slot);
        if (w == nullptr) return 0;
        return loaded ? w->bulletsLeft : w->ammo;
    };
    const int gernadeCount = ammoOf(kGrenadeSlot, false);
    // The arguments must keep the parameter order of AddMyNameToKilledPlayer, since most are plain
    // ints and a swap would go unnoticed. The literal 0 is its `health`. RpcTarget::All includes
    // this device, so the dead player's own list of the dead is filled by the same call.
    v->RPC("AddMyNameToKilledPlayer", RpcTarget::All, client.localPlayer()->ref(), weapon0, weapon1,
           0, trapInHand, weaponCamo0, weaponCamo1, gernadeCount, ammoOf(weapon0, false),
           ammoOf(weapon1, false), ammoOf(weapon0, true), ammoOf(weapon1, true));
}

// Runs on every client in three stages: refuse a call that names someone other than its sender,
// record the death, and on the master alone create the drops.
void GameManager::AddMyNameToKilledPlayer(PlayerRef newPlayer, int weapon0_, int weapon1_,
                                          int health, int trapsToDrop, int wepon0Camoindex,
                                          int wepon1Camoindex, int gernadeCount, int weapon0Ammo,
                                          int weapon1Ammo, int weapon0BulletLeft,
                                          int weapon1BulletLeft, const RpcInfo& info) {
    if (!RpcSender::Is(info, newPlayer)) {
        Log::Warning("AddMyNameToKilledPlayer from player {} names player {}: refused",
                     info.sender.actorNumber, newPlayer.actorNumber);
        return;
    }
    // Recorded before the master test, so each client keeps the list and a later master already
    // has it.
    nameOfKilledPlayers.push_back(newPlayer);
    // The drops are room objects; if every client went on from here, each would create its own
    // set.
    if (!NetworkClient::Current().isMasterClient()) return;
    NetworkPlayer* dead = GetNetWorkPlayer(newPlayer);
    if (dead == nullptr) {
        Log::Warning("no avatar of player {} to drop its items at", newPlayer.actorNumber);
        return;
    }
    // This return comes before DropItems, so a player without a weapon leaves no traps, grenades
    // or health item either.
    if (weapon0_ < 0) {
        Log::Warning("player {} died without a weapon: no drop", newPlayer.actorNumber);
        return;
    }
    DropItems(*dead, weapon0_, weapon1_, health, trapsToDrop, wepon0Camoindex, wepon1Camoindex,
              gernadeCount, weapon0Ammo, weapon1Ammo, weapon0BulletLeft, weapon1BulletLeft);
}

// Each call draws a new point, so the pieces of one death scatter. For a model at (10, 0, 20) the
// point has x from 7 to about 13.1, y 3, and z from 17 to about 23.1.
Vector3 GameManager::DropPoint(Vector3 around) {
    Random& random = Device::current().random();
    const float x = random.Range(kDropSpreadMin, kDropSpreadMax);
    const float z = random.Range(kDropSpreadMin, kDropSpreadMax);
    return around + Vector3(x, kDropHeight, z);
}

void GameManager::DropItems(NetworkPlayer& dead, int weapon0_, int weapon1_, int health,
                            int trapsToDrop, int wepon0Camoindex, int wepon1Camoindex,
                            int gernadeCount, int weapon0Ammo, int weapon1Ammo,
                            int weapon0BulletLeft, int weapon1BulletLeft) {
    // Read once, so all the drops of this death spread around the same spot even though they are
    // created one after another.
    const Vector3 around = dead.SelectedModelPosition();
    // The drop templates come from the master's own weapon set: every client lists the
    // same slots.
    WeaponSet* masterWeapons = LocalWeapons();
    // A missing weapon set costs only the weapon drops; the items below come from the HUD's list
    // and are still created.
    if (masterWeapons == nullptr) {
        Log::Error("the master has no weapon set to look the drop templates up in");
    } else {
        DropWeapon(*masterWeapons, weapon0_, around, wepon0Camoindex, weapon0Ammo,
                   weapon0BulletLeft);
        // -1 means the player owned a single weapon. Skipping it here keeps a normal case from
        // being logged as an error by DropWeapon.
        if (weapon1_ != -1) {
            DropWeapon(*masterWeapons, weapon1_, around, wepon1Camoindex, weapon1Ammo,
                       weapon1BulletLeft);
        }
    }
    DropItem(kTrapItem, 0, around, trapsToDrop);
    DropItem(kGrenadeItem, 1, around, gernadeCount);
    DropItem(kHealthItem, 1, around, health);
}

void GameManager::DropWeapon(WeaponSet& masterWeapons, int slot, Vector3 around, int camo, int ammo,
                             int bulletLeft) {
    // The slot number arrived in a remote call, so it is checked against this device's own weapon
    // set before it is used as an index.
    const Weapon* weapon =
        slot >= 0 && slot < masterWeapons.slotCount() ? masterWeapons.weapon(slot) : nullptr;
    if (weapon == nullptr || weapon->weaponDropObj().empty()) {
        Log::Error("weapon slot {} has no drop template: not dropped", slot);
        return;
    }
    GameObject* drop = NetworkClient::Current().InstantiateRoomObject(
        weapon->weaponDropObj(), DropPoint(around), Math::Identity());
    if (drop == nullptr) {
        Log::Error("the weapon drop '{}' could not be created", weapon->weaponDropObj());
        return;
    }
    // Camouflage and ammunition belong to this one drop, so they are given to the created object
    // and not to the shared template.
    if (auto* pickup = drop->GetComponentInChildren<WeaponDropReceiver>(true)) {
        pickup->SetCamo(camo, ammo, bulletLeft);
    } else {
        Log::Error("the weapon drop '{}' has no weapon pickup", weapon->weaponDropObj());
    }
}

// `templateIndex` chooses what is created and `positionIndex` only how it is turned. Both are
// tested against the upper end of their lists alone, so callers must not pass negative values.
void GameManager::DropItem(int templateIndex, int positionIndex, Vector3 around, int count) {
    UIManager* hud = UIManager::instance();
    if (hud == nullptr) {
        Log::Error("no match HUD: item {} cannot be dropped", templateIndex);
        return;
    }
    if (templateIndex >= static_cast<int>(hud->allItemsInGame.size())) {
        Log::Error("content error: the HUD lists no item template {}", templateIndex);
        return;
    }
    // Only the rotation is taken from ItemSpawnPositions; the place comes from DropPoint. A list
    // that is too short leaves the item unrotated and does not stop the drop.
    Quaternion rotation = Math::Identity();
    if (positionIndex < static_cast<int>(hud->ItemSpawnPositions.size())) {
        rotation = hud->ItemSpawnPositions[static_cast<size_t>(positionIndex)].rotation;
    }
    const std::string& name = hud->allItemsInGame[static_cast<size_t>(templateIndex)];
    GameObject* item =
        NetworkClient::Current().InstantiateRoomObject(name, DropPoint(around), rotation);
    if (item == nullptr) {
        Log::Error("the item drop '{}' could not be created", name);
        return;
    }
    if (auto* pickup = item->GetComponentInChildren<ItemDropReceiver>(true)) {
        pickup->doRandom = false;
        pickup->itemCount = count;
    } else {
        Log::Error("the item drop '{}' has no item pickup", name);
    }
}

// --- Creature deaths -------------------------------------------------------------------------

bool GameManager::AdManagerExists() const {
    // Both creature death paths ask this before logging, so without a bound ads port no death
    // event reaches analytics.
    return adsPort.Bound();
}

// For "Golem" this logs "offline_Golem_dead" in single player and "COOP_Golem_dead" in a COOPS
// room. Single player is tested first, so there the room's mode is not consulted.
void GameManager::LogDeathEventOf(const std::string& what) {
    std::string event;
    if (Constants::IsSinglePlayer()) {
        event = "offline_" + what + "_dead";
    } else if (GetGameMode() == GameMode::COOPS) {
        event = "COOP_" + what + "_dead";
    } else {
        return;
    }
    analyticsPort.Get().LogEvent(event);
}

// The count lives on the HUD. Without one the answer is 0, which can never reach the room-closing
// limit, but the kill display is still scheduled.
int GameManager::CountMainMonsterDeath(CreatureAI& creature) {
    UIManager* hud = UIManager::instance();
    int count = 0;
    if (hud != nullptr) {
        hud->bigmonsterKillCount = SaturatingAdd(hud->bigmonsterKillCount, 1);
        count = hud->bigmonsterKillCount;
    } else {
        Log::Error("no match HUD to count the death of {}", creature.AIName);
    }
    // The creature may be destroyed during the 3 s wait, so the delayed call holds a Ref and looks
    // it up again instead of keeping the bare reference.
    Ref<CreatureAI> dead(creature);
    Invoke("MonsterKillDisplayer", kKillDisplayDelay, [this, dead] {
        if (CreatureAI* c = dead.get()) {
            MonsterKillDisplayer(*c);
        } else {
            Log::Warning("a main monster was gone before its kill display");
        }
    });
    return count;
}

// Runs on the master in a fixed order: analytics, main-monster count and room closing, dead state,
// then credit to the attacker. It must run once per creature, because nothing here detects a
// repeated call and a second one would count and credit the death again.
void GameManager::CreatureDeathAccounting(CreatureAI& creature, int attackerActor) {
    NetworkClient& client = NetworkClient::Current();
    const bool animal = creature.bigFootType == bigFootType::Animal;
    if (Constants::IsGameplayTutorialComplete() && AdManagerExists() && !animal) {
        LogDeathEventOf(creature.AITitle);
    }
    if (IsMainMonster(creature)) {
        const int count = CountMainMonsterDeath(creature);
        // The first main monster gives 1 and changes nothing; the second gives 2, and the room is
        // closed to new players and taken out of the listing. Later deaths repeat the same
        // settings.
        if (count >= kRoomClosesAfterMainMonsters && client.inRoom()) {
            client.SetRoomOpen(false);
            client.SetRoomVisible(false);
        }
    }
    // Placed before the credit test, which may return, so a creature killed by nobody in
    // particular still enters its dead state.
    creature.EnterDeadState();

    // An attacker of -1, or one who has left the room by now, gets no kill values.
    const bool credited = attackerActor > 0 && client.room() != nullptr &&
                          client.room()->GetPlayer(attackerActor) != nullptr;
    if (!credited) return;
    const PlayerRef attacker{attackerActor};
    // Posted before the name lookup, so an unlisted monster still counts as a general kill. A
    // Golem gives its killer both this and the Golem value; a Bear gives only the Bear value.
    if (!animal) PlayerProperties::PostKill(attacker, 1);
    const KillEntry* kill = FindKill(creature.AIName);
    if (kill == nullptr) return;
    PlayerProperties::PostKill(attacker, kill->killKey);
    // Set at once on the master's HUD; the other devices set theirs in MonsterKillDisplayer, 3 s
    // after the death.
    if (kill->flag != nullptr) {
        if (UIManager* hud = UIManager::instance()) hud->*(kill->flag) = true;
    }
}

// Leaves the dead state, the attacker's credit and the room closing to the master. The main
// monster is still counted, so each device's HUD has its own tally and its own delayed kill
// display.
void GameManager::MirroredCreatureDeath(CreatureAI& creature) {
    if (AdManagerExists()) LogDeathEventOf(creature.AIName);
    if (IsMainMonster(creature)) CountMainMonsterDeath(creature);
}

void GameManager::MonsterKillDisplayer(CreatureAI& creature) {
    const AssistEntry* row = nullptr;
    for (const AssistEntry& e : kAssistTable) {
        if (e.name == creature.AIName) row = &e;
    }
    if (row == nullptr) return;
    // Set whether or not a reward follows, and before InitIngameQuest may draw a new quest below.
    if (UIManager* hud = UIManager::instance()) hud->*(row->flag) = true;

    // Any recorded damage other than 0 earns the full sum; it is not shared out by amount. For a
    // Golem the ledger and monsterKilledCash each gain 1000 and gollemKillCount gains 1. The
    // return then skips the quest redraw, which is meant for players who had no part in the kill.
    if (creature.playersGivingDamage.damage != 0) {
        notificationsPort.Get().AddNoticification(std::string(row->heading),
                                                  std::string(row->text));
        CoinLedger::Change(row->reward, CoinReason::Assistance);
        ShowSideNoticification(std::to_string(row->reward) + " coins added");
        Constants::RunValues& run = Constants::run();
        run.monsterKilledCash = SaturatingAdd(run.monsterKilledCash, row->reward);
        run.*(row->tally) = SaturatingAdd(run.*(row->tally), 1);
        return;
    }
    // The quest asked for this monster and somebody else killed it.
    if (QuestIndexInGame() == row->questNumber) InitIngameQuest();
}

void GameManager::BigfootHitPlayer(int index) {
    // Hits by creatures in any other slot are ignored.
    if (index != 0) return;
    populationPort.Get().RunAwayInSlot(0);
}

// --- Coins -----------------------------------------------------------------------------------

bool GameManager::checkcoins(int price, CoinReason reason) {
    // Spend tests and takes the coins in one step, so true means they are already gone and the
    // caller must now deliver what was bought.
    if (!CoinLedger::Spend(price, reason)) {
        if (GenericPopup* popup = GenericPopup::instance()) {
            popup->ShowPopup("smallPopup", "oops", "Not enough cash, hunt animals for some cash",
                             true);
        } else {
            Log::Warning("not enough coins, and no popup service to say so");
        }
        return false;
    }
    return true;
}

// Each branch pays first and delivers only if checkcoins agreed. The strings are matched exactly,
// "Gernade" included; an unknown one is logged and costs nothing.
void GameManager::coinPurchase(const std::string& purchasetype) {
    // Called only after a successful payment, so a player short of coins keeps seeing the heal
    // offers.
    auto hideHealOffers = [] {
        if (UIManager* hud = UIManager::instance()) {
            HudWidgets::SetVisible(hud->rewardedButtonHeal, false);
            HudWidgets::SetVisible(hud->coinButtonHeal, false);
        }
    };
    if (purchasetype == "Ammo") {
        if (checkcoins(kCoinPurchasePrice, CoinReason::Ammunition)) RewardedAmo(false);
    } else if (purchasetype == "Gernade") {
        if (checkcoins(kCoinPurchasePrice, CoinReason::Grenades)) RewardedAmo(true);
    } else if (purchasetype == "Health") {
        if (!checkcoins(kCoinPurchasePrice, CoinReason::Heal)) return;
        if (NetworkPlayer* local = myNetworkPlayer()) {
            local->HealPlayer(kHealthPurchaseHeal);
        } else {
            Log::Error("health bought without a local avatar to heal");
        }
        hideHealOffers();
    } else if (purchasetype == "Revive") {
        if (!checkcoins(kCoinPurchasePrice, CoinReason::Revive)) return;
        ReviveMe();
        hideHealOffers();
    } else {
        Log::Warning("unknown coin purchase '{}'", purchasetype);
    }
}

void GameManager::RewardedAd(const std::string& str) {
    adsPort.Get().ShowRewardedAd(str, 0);
}

// Picks the amount by weapon number: 5 gives 30, 7 gives 90, and 6, which is not listed, gives 12.
// A newly added weapon gets 12 until it is given a case here.
int GameManager::AmmoRewardFor(int weaponNumber) {
    switch (weaponNumber) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 13:
        case 14:
        case 15:
        case 17:
        case 20:
            return 30;
        case 7:
        case 9:
        case 16:
        case 18:
        case 19:
            return 90;
        default:
            return 12;
    }
}

void GameManager::RewardedAmo(bool isGernade) {
    WeaponSet* weapons = LocalWeapons();
    if (weapons == nullptr) {
        Log::Error("ammunition given without a local weapon set");
        return;
    }
    // Grenades go to their own slot whatever the player is holding; other ammunition goes to the
    // weapon in hand at the time of the call.
    Weapon* weapon = isGernade ? weapons->weapon(kGrenadeSlot) : weapons->currentWeaponBehaviour();
    if (weapon == nullptr) {
        Log::Error("no weapon to give ammunition to");
        return;
    }
    const int amount = isGernade ? kGrenadeReward : AmmoRewardFor(weapon->weaponNumber());
    weapons->RefillAmmo(*weapon, amount);
}

void GameManager::GiveCoinsToPlayer(int amount) {
    // Changes the balance silently; GiveCoinsToPlayerWithPopup makes the same change and shows a
    // message.
    CoinLedger::Change(amount, CoinReason::Reward);
}

void GameManager::GiveCoinsToPlayerWithPopup(int amount) {
    CoinLedger::Change(amount, CoinReason::Reward);
    UpdateCoinTextMessage(std::to_string(amount) + " coins have been rewarded");
}

void GameManager::AddCoinsToAllPlayers(int amount) {
    // Only this device's ledger changes, and nothing is sent from here: for all players to be
    // paid, the call has to run on each of their devices.
    CoinLedger::Change(amount, CoinReason::Reward);
    UpdateCoinTextMessage("congrats! " + std::to_string(amount) + " coins have been rewarded");
}

void GameManager::UpdateCoinTextMessage(const std::string& str) {
    // Hidden first so that the panel goes from off to on for each message, even while an earlier
    // one is showing, and the text is replaced while it is out of sight.
    HudWidgets::SetVisible(coinupdateTextPanel, false);
    HudWidgets::SetText(coinupdateText, str);
    HudWidgets::SetVisible(coinupdateTextPanel, true);
}

}  // namespace pinehunt

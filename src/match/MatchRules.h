#pragma once
// The match rules that creatures and bot hunters apply: finding a player's avatar, the
// kill accounting of a creature's death, the notices a hit shows, and where loot and
// monsters belong. They sit on top of the match manager and the match HUD, so the layers
// above (creatures, bots) need neither of those headers, and no rule calls back up into
// the creatures layer. Coins are not changed here: every coin change goes through the
// device's coin ledger (profile/CoinLedger.h).
//
// Each rule works without a match (a test, a creature on its own): finding gives nothing,
// showing shows nothing, and an accounting step that has no match manager to count in is
// logged. Calls run on the main loop with the device current.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/net/NetTypes.h"

namespace pinehunt {

class CreatureAI;
class NetworkPlayer;

namespace MatchRules {

// --- Avatars ----------------------------------------------------------------------------
// The local player's avatar; null before it is created, after it is gone, or with no match.
NetworkPlayer* LocalAvatar();
// The avatar whose view `player` owns; null when that player has none here.
NetworkPlayer* AvatarOf(PlayerRef player);
// Every hunter's avatar of the match, in the match's list order (the living entries).
std::vector<NetworkPlayer*> Hunters();
// The same into `out` (cleared first), whose storage a caller asking every frame keeps.
void Hunters(std::vector<NetworkPlayer*>& out);
// There is a match on this device (the hunters' list exists, even when empty).
bool InMatch();

// --- Kill accounting ----------------------------------------------------------------------
// On the master client, the first time a creature's health reaches 0, with the attacking
// player's actor number or -1.
void CreatureDied(CreatureAI& creature, int attackerActor);
// On every other client, when the mirrored health of a creature reaches 0.
void CreatureDeathMirrored(CreatureAI& creature);

// --- Notices --------------------------------------------------------------------------------
// The centre notice of the match.
void ShowCenterNotice(const std::string& message);
// The HUD's interacted-enemy health bar, shown with this name and these values.
void ShowEnemyHealth(const std::string& name, float health, float maxHealth);

// --- Places -----------------------------------------------------------------------------------
// The rotation loot is dropped with: the first item spot's; none when the match has none.
std::optional<Quaternion> LootRotation();
// The home of monster slot `slot`; none when the match lists no spawn point for it.
std::optional<Vector3> MonsterHome(int slot);

}  // namespace MatchRules

}  // namespace pinehunt

#pragma once
// The registry of computer-controlled soldiers, on the scene object named "NPC Manager".
// Bots register when they spawn; members are kept as references that turn null when a bot
// is destroyed and are pruned on the next read (also from the Destroy call on). Factions decide who
// is hostile to whom.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace pinehunt {

class World;

enum class NpcFaction { Hunters, Hostile };

class NpcRegistry : public Component {
  public:
    static constexpr const char* kObjectName = "NPC Manager";
    // The registry of the world's "NPC Manager" object, or nullptr when there is none.
    static NpcRegistry* Find(const World& world);

    // Registering twice keeps one entry (with the newer faction).
    void Register(GameObject& npc, NpcFaction faction = NpcFaction::Hunters);
    void Unregister(const GameObject& npc);

    // Live members in registration order.
    std::vector<GameObject*> members();
    std::vector<GameObject*> MembersOf(NpcFaction faction);
    bool Contains(const GameObject& npc);
    size_t count() { return members().size(); }

    static bool AreHostile(NpcFaction a, NpcFaction b) { return a != b; }

  private:
    struct Entry {
        Ref<GameObject> npc;
        NpcFaction faction;
    };
    void Prune();
    std::vector<Entry> entries_;
};

}  // namespace pinehunt

/*
 * Keeps a list of bots with their factions and answers queries from it. Registering and every
 * query first drop the entries whose object is gone or about to go, so the raw pointers handed out
 * are live at the time of the call. They should not be kept across frames.
 */
#include "platform/kits/player/NpcRegistry.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace pinehunt {

NpcRegistry* NpcRegistry::Find(const World& world) {
    GameObject* object = world.Find(kObjectName);
    return object == nullptr ? nullptr : object->GetComponent<NpcRegistry>();
}

void NpcRegistry::Prune() {
    // The null test must come first, as a dead reference cannot be asked whether its destruction
    // was requested.
    std::erase_if(entries_, [](const Entry& e) { return !e.npc || e.npc->destroyRequested(); });
}

void NpcRegistry::Register(GameObject& npc, NpcFaction faction) {
    Prune();
    for (Entry& e : entries_) {
        if (e.npc.get() == &npc) {
            e.faction = faction;
            return;
        }
    }
    entries_.push_back({Ref<GameObject>(npc), faction});
}

void NpcRegistry::Unregister(const GameObject& npc) {
    // Dead entries are dropped along the way, and an object that was not registered changes
    // nothing.
    std::erase_if(entries_, [&npc](const Entry& e) { return !e.npc || e.npc.get() == &npc; });
}

std::vector<GameObject*> NpcRegistry::members() {
    Prune();
    std::vector<GameObject*> out;
    for (const Entry& e : entries_)
        out.push_back(e.npc.get());
    return out;
}

std::vector<GameObject*> NpcRegistry::MembersOf(NpcFaction faction) {
    Prune();
    std::vector<GameObject*> out;
    for (const Entry& e : entries_)
        if (e.faction == faction) out.push_back(e.npc.get());
    return out;
}

bool NpcRegistry::Contains(const GameObject& npc) {
    Prune();
    return std::any_of(entries_.begin(), entries_.end(),
                       [&npc](const Entry& e) { return e.npc.get() == &npc; });
}

}  // namespace pinehunt

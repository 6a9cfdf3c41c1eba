#pragma once
// The game's physics layers and the masks that select them. An object's layer (0..31) is
// set on its GameObject; every collider of the object is on that layer, and every query
// takes a mask of the layers it may hit.
//
// Layer numbers are fixed by the content: the sight ray of the bot hunters tests layers
// 0, 10, 11, 13, 20 and 22, the camera's draw distances are set for 0, 9, 10 and 15.

#include <cstdint>
#include <initializer_list>

namespace pinehunt {

namespace Layers {
// Static scenery: terrain, trees, rocks. Blocks sight, shots and the camera.
inline constexpr int Default = 0;
// Trigger volumes that no ray or shot should ever stop on (regions, zones, boundaries).
inline constexpr int Volumes = 2;
// Bodies of the animals (bear, wolf, feral pig).
inline constexpr int Animals = 9;
// The animals' interface parts (health bars and hit boxes the interface reads).
inline constexpr int AnimalInterface = 10;
// Hunters: the local first-person body and the remote players' character models.
inline constexpr int Players = 11;
// Bot hunters.
inline constexpr int Bots = 13;
// Pickups, the merchant and other things a hunter can use.
inline constexpr int Usable = 15;
// The main monsters (Bigfoot, Golem, Ware Wolf, Demon Loard, Mad Bear).
inline constexpr int Monsters = 20;
// Houses: walls and roofs.
inline constexpr int Buildings = 22;
}  // namespace Layers

// A set of layers, one bit per layer.
struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask None() { return {0}; }
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int layer : layers)
            m.bits |= Bit(layer);
        return m;
    }
    constexpr bool Contains(int layer) const { return (bits & Bit(layer)) != 0; }
    constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    constexpr LayerMask Without(int layer) const { return {bits & ~Bit(layer)}; }
    constexpr bool operator==(const LayerMask&) const = default;

  private:
    static constexpr uint32_t Bit(int layer) {
        return (layer >= 0 && layer < 32) ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
};

// Whether a query reports trigger colliders. Rays, casts and overlaps ignore triggers
// unless asked: a region volume must not block a bot's sight or a hunter's shot.
enum class QueryTriggers { Ignore, Collide };

}  // namespace pinehunt

#pragma once
// What the match's merchant tells about each sale: an observer outside the game (the
// simulator's match recorder) binds `shopSalesPort` on a device to learn what that phone
// bought and when. A plain game binds nothing; the shop then skips the report quietly
// (it asks with Find, so nothing is logged).
//
// Calls run on the main loop with the device current, once per sale, right after its
// coins were taken through the coin ledger (CoinReason::Shop). A provider must not call
// back into the shop and must not change coins.

#include <cstdint>
#include <string_view>

#include "platform/engine/Port.h"

namespace pinehunt {

// The names a sale carries: one per field item, and for a weapon kWeapon followed by the
// weapon's object name ("WeaponHunterRifle").
namespace ShopSales {
inline constexpr const char* kHungerItem = "HungerItem";
inline constexpr const char* kThirstItem = "ThirstItem";
inline constexpr const char* kTrap = "Trap";
inline constexpr const char* kMeatBait = "MeatBait";
inline constexpr const char* kMedkit = "Medkit";
inline constexpr const char* kGoggles = "NightVisionGoggles";
inline constexpr const char* kAmmo = "Ammo";
inline constexpr const char* kWeapon = "Weapon";
}  // namespace ShopSales

class ShopSalesPort {
  public:
    virtual ~ShopSalesPort() = default;
    // `item`: a ShopSales name; `price`: the coins taken.
    virtual void OnShopSale(std::string_view item, int32_t price) = 0;
};

class NullShopSalesPort final : public ShopSalesPort {
  public:
    void OnShopSale(std::string_view, int32_t) override {}
};

inline const Port<ShopSalesPort, NullShopSalesPort> shopSalesPort{"shop sales observer"};

}  // namespace pinehunt

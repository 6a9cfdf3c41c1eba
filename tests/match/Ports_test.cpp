// The match's ports as a phone meets them: a missing provider is told once per phone however
// often the match asks, and a population manager that did not bind the population port
// cannot clear it.

#include <gtest/gtest.h>

#include "match/AIManager.h"
#include "match/PopulationPort.h"
#include "services/AdsPort.h"
#include "support/MatchWorld.h"

namespace pinehunt::testing {
namespace {

// Both phones lose their ad provider after the match has started. Phone 0 then makes three rounds
// of two requests and must log a single warning; phone 1 asks later and must log its own, which
// shows that the "already told" state is kept per phone.
TEST(MatchPorts, AMatchWithoutAnAdManagerSaysSoOncePerPhone) {
    MatchWorld world(MatchWorldOptions::With(2));
    world.StartMatch();
    for (size_t i = 0; i < 2; ++i) {
        world.On(i, [&](NetworkClient&) {
            // The port is one shared object, so the unbinding runs inside On for each phone; a
            // true result confirms that this phone's provider was the one bound.
            EXPECT_TRUE(adsPort.Unbind(world.providers(i)));
            return 0;
        });
    }
    world.On(0, [&](NetworkClient&) {
        GameManager& manager = *world.manager(0);
        for (int n = 0; n < 3; ++n) {
            manager.RewardedAd("rewardedAmo");
            manager.ShowAd();
        }
        return 0;
    });
    // The unbound provider still exists and can record, so empty records show that no request
    // slipped through to it.
    EXPECT_TRUE(world.providers(0).rewardedAds.empty());
    EXPECT_EQ(world.providers(0).interstitials, 0);
    EXPECT_EQ(world.LogCount(0, "no ad manager on this device", LogLevel::Warning), 1)
        << "six requests, one line";
    EXPECT_EQ(world.LogCount(1, "no ad manager on this device", LogLevel::Warning), 0)
        << "the other phone asked nothing yet";
    world.On(1, [&](NetworkClient&) {
        world.manager(1)->RewardedAd("rewardedAmo");
        return 0;
    });
    EXPECT_EQ(world.LogCount(1, "no ad manager on this device", LogLevel::Warning), 1);
    EXPECT_EQ(world.LogCount(0, "no ad manager on this device", LogLevel::Warning), 1);
}

// Adding an AIManager binds the port at once, and the last one added wins. Disabling a manager
// clears the port only if that manager is still the bound one.
TEST(MatchPorts, APopulationManagerThatDidNotBindThePortLeavesItBound) {
    MatchWorld world(MatchWorldOptions::With(1));
    world.StartMatch();
    world.On(0, [&](NetworkClient&) {
        World& w = world.device(0).world();
        AIManager& older = w.Create("older population").AddComponent<AIManager>();
        EXPECT_TRUE(populationPort.BoundBy(older));
        AIManager& newer = w.Create("newer population").AddComponent<AIManager>();
        EXPECT_TRUE(populationPort.BoundBy(newer)) << "the newer binding replaces the older";

        older.setEnabled(false);
        EXPECT_TRUE(populationPort.BoundBy(newer)) << "the older manager cannot clear it";
        EXPECT_FALSE(world.device(0).log().Contains("did not bind it", LogLevel::Warning));

        newer.setEnabled(false);
        EXPECT_FALSE(populationPort.Bound());
        // Get() stays callable on an unbound port: the object it returns answers a slot lookup
        // with null, so callers need no Bound() check first.
        EXPECT_EQ(populationPort.Get().CreatureInSlot(0), nullptr);
        return 0;
    });
}

}  // namespace
}  // namespace pinehunt::testing
